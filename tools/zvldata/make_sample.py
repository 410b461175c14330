#!/usr/bin/env python3
"""Writes sample/nodes.csv: an invented Zolvane node directory.

Every name, number and person is made up; phone numbers stay in the
fictional 555-01xx range. The output is the same on every run.

    tools/zvldata/make_sample.py > sample/nodes.csv
"""
import csv
import random
import sys

rng = random.Random(1990)

STATES = ["AK", "AL", "AZ", "CA", "CO", "CT", "FL", "GA", "IA", "ID", "IL", "IN",
          "KS", "KY", "MA", "MD", "ME", "MI", "MN", "MO", "MT", "NC", "NE", "NM",
          "NV", "NY", "OH", "OK", "OR", "PA", "TN", "TX", "UT", "VA", "WA", "WI"]

PREFIXES = ["Ash", "Bram", "Cedar", "Dun", "Elm", "Fen", "Glen", "Hollow", "Iron",
            "Juniper", "Kettle", "Lark", "Marrow", "North", "Oak", "Pell", "Quill",
            "Rook", "Stone", "Thorn", "Umber", "Vale", "Willow", "Yarrow", "Brindle",
            "Copper", "Dover", "Ember"]
SUFFIXES = ["ford", "brook", "ridge", "field", "haven", "mere", "wick", "ton",
            "dale", "port", "crest", "moor", "gate", "bury"]
FOREIGN_CITIES = ["Vålmora", "Östenby", "Ñandaré", "Kjellvik", "Port Ismere",
                  "Brückental", "Säterholm", "Lindqvarn", "Montréve", "Élanbourg"]

ADJECTIVES = ["Copper", "Midnight", "Silver", "Rusty", "Quiet", "Electric", "Hidden",
              "Lonely", "Velvet", "Crimson", "Foggy", "Neon", "Static", "Amber",
              "Cobalt", "Golden", "Wandering", "Sleepy", "Humming", "Broken",
              "Lucky", "Frozen", "Purple", "Dusty", "Restless", "Tin", "Paper"]
NOUNS = ["Lantern", "Relay", "Modem", "Harbor", "Outpost", "Depot", "Cellar",
         "Tower", "Garden", "Workshop", "Lighthouse", "Attic", "Crossing",
         "Junction", "Archive", "Den", "Station", "Exchange", "Caboose", "Orchard",
         "Signal", "Mailbag", "Switchboard", "Treehouse", "Tavern"]
TAILS = [" BBS", " BBS", "", " Online", " Node", " Board"]

FIRST = ["Ann", "Bert", "Cora", "Dale", "Edna", "Floyd", "Gwen", "Hank", "Iris",
         "Jules", "Kit", "Lena", "Milo", "Nell", "Otis", "Pearl", "Quinn", "Ruby",
         "Sid", "Tess", "Ulla", "Vern", "Wanda", "Yves", "Zelda", "Abe", "Bea"]
SYL1 = ["Ab", "Bel", "Cor", "Dra", "Eth", "Fal", "Gor", "Hal", "Ist", "Jor", "Kel",
        "Lom", "Mar", "Nor", "Orv", "Pel", "Quen", "Ros", "Sil", "Tam", "Ulv",
        "Vor", "Wen", "Yst"]
SYL2 = ["ric", "ton", "ley", "wick", "ard", "ell", "by", "son", "gard", "mont",
        "vik", "ers", "quist", "holt"]

BAUDS = [300, 1200, 2400, 2400, 4800, 9600, 9600, 9600, 14400, 14400, 19200,
         19200, 38400]


def unique(make, used):
    while True:
        value = make()
        if value not in used:
            used.add(value)
            return value


def phone(used):
    def make():
        exchange = "01%d" % rng.randrange(10)
        line = "%04d" % rng.randrange(10000)
        if rng.random() < 0.5:
            return "(555) %s-%s" % (exchange, line)
        return "555-%s-%s" % (exchange, line)
    return unique(make, used)


def bbs_name(used):
    def make():
        name = rng.choice(ADJECTIVES) + " " + rng.choice(NOUNS) + rng.choice(TAILS)
        if rng.random() < 0.3:
            name = "The " + name
        if rng.random() < 0.04:
            name = name.lower()
        return name[:30]
    return unique(make, used)


def sysop():
    return rng.choice(FIRST) + " " + rng.choice(SYL1) + rng.choice(SYL2)


def main():
    used_cities = set()
    cities = {}
    for state in STATES:
        cities[state] = [unique(lambda: rng.choice(PREFIXES) + rng.choice(SUFFIXES), used_cities)
                         for _ in range(rng.randrange(2, 6))]
    # The help screen's example: "Tur" finds Turkey and Turn Key.
    cities["TX"] += ["Turkey", "Turn Key"]
    cities["OK"] += ["Turn Key"]
    cities["KS"] += ["Turvale"]
    cities["ZZ"] = FOREIGN_CITIES

    # Hubs serve a run of states; the foreign hubs serve ZZ.
    hubs = {}
    hub_ids = []
    number = 100
    for i in range(0, len(STATES), 1):
        state = STATES[i]
        count = 2 if state in ("CA", "NY", "TX") else 1
        hubs[state] = []
        for _ in range(count):
            hub = str(number)
            number += rng.choice([3, 5, 7])
            hubs[state].append(hub)
            hub_ids.append(hub)
    hubs["ZZ"] = ["900", "910", "920"]
    hub_ids += hubs["ZZ"]

    used_names, used_phones = set(), set()
    node_numbers = {hub: 1 for hub in hub_ids}
    rows = []

    def row(state, hub, node):
        city = rng.choice(cities[state])
        baud = str(rng.choice(BAUDS))
        rows.append([state, city, hub, node, bbs_name(used_names), phone(used_phones), baud,
                     sysop()])

    # About two in three hubs are BBSes of the directory themselves.
    for state in STATES + ["ZZ"]:
        for hub in hubs[state]:
            if rng.random() < 0.66:
                row(state, hub, hub)
    while len(rows) < 396:
        state = rng.choice(STATES + ["ZZ", "ZZ"])
        hub = rng.choice(hubs[state])
        node = "%s/%d" % (hub, node_numbers[hub])
        node_numbers[hub] += rng.choice([1, 1, 2, 3])
        row(state, hub, node)

    # Some fields left empty, as real directories have them.
    for index, column in [(1, 1)] * 9 + [(1, 7)] * 6 + [(1, 6)] * 5 + [(1, 5)] * 3:
        rng.choice(rows)[column] = ""
    # A BBS whose IDs are both unknown, and one without a city or sysop.
    rows.append(["NM", "", "", "", "Dusty Mailbag Annex", "555-014-0001", "2400", ""])
    rows.append(["", "Kettlemere", "142", "142/99", "Unknown Caboose", "", "", "Milo Torvik"])
    # The longest values fit their fields exactly.
    rows.append(["WA", "Willowcrestgate", "279", "279/9999", "The Restless Switchboard Forum",
                 "(555) 019-9999", "38400", "Zelda Quenquistmontwickardell"])
    rows.append(["ZZ", "Élanbourg", "920", "920/88", "Café Ñandú ½ Relay", "555-019-0042",
                 "14400", "Yves Brückner-Östergård"])

    rng.shuffle(rows)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["state", "city", "hub_id", "node_id", "bbs_name", "phone", "baud", "sysop"])
    out.writerows(rows)


if __name__ == "__main__":
    main()
