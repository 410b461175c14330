#!/usr/bin/env python3
"""Writes sample/zvlnet.351, the nodelist of ZvlNet, an invented FTN-style
network, and sample/zvlnet.358.diff, the nodediff that turns it into the
next week's list.

Every name, number and person is made up; North American numbers stay in
the fictional 555-01xx range. The output is the same on every run.

    tools/zvldata/make_nodelist_sample.py sample
"""
import binascii
import datetime
import difflib
import os
import random
import sys

rng = random.Random(351)

ADJECTIVES = ["Copper", "Midnight", "Silver", "Rusty", "Quiet", "Electric", "Hidden",
              "Velvet", "Crimson", "Foggy", "Neon", "Static", "Amber", "Cobalt",
              "Golden", "Wandering", "Humming", "Lucky", "Frozen", "Dusty"]
NOUNS = ["Lantern", "Relay", "Modem", "Harbor", "Outpost", "Depot", "Cellar", "Tower",
         "Garden", "Workshop", "Attic", "Crossing", "Junction", "Archive", "Den",
         "Station", "Exchange", "Orchard", "Signal", "Mailbag"]
FIRST = ["Ann", "Bert", "Cora", "Dale", "Edna", "Floyd", "Gwen", "Hank", "Iris",
         "Jules", "Kit", "Lena", "Milo", "Nell", "Otis", "Pearl", "Quinn", "Ruby"]
SYL1 = ["Ab", "Bel", "Cor", "Dra", "Eth", "Fal", "Gor", "Hal", "Kel", "Mar", "Orv", "Vor"]
SYL2 = ["ric", "ton", "ley", "wick", "ard", "ell", "by", "son", "gard", "vik", "holt"]
TOWNS = ["Ash", "Bram", "Cedar", "Dun", "Elm", "Fen", "Glen", "Iron", "Lark", "Oak",
         "Pell", "Rook", "Stone", "Thorn", "Vale", "Willow"]
ENDINGS = ["ford", "brook", "ridge", "field", "haven", "mere", "wick", "dale", "port"]
FLAGS = ["CM,XA,V34", "XA,V32B", "CM,IBN", "CM,INA:bbs.zvlnet.example,IBN", "XA", "CM,V34,ITN"]
BAUDS = ["2400", "9600", "9600", "14400", "28800", "33600"]

used_names = set()


def bbs_name():
    while True:
        name = rng.choice(ADJECTIVES) + "_" + rng.choice(NOUNS) + rng.choice(["_BBS", "", "_Online"])
        if name not in used_names:
            used_names.add(name)
            return name


def sysop():
    return rng.choice(FIRST) + "_" + rng.choice(SYL1) + rng.choice(SYL2)


def town():
    return rng.choice(TOWNS) + rng.choice(ENDINGS)


line_numbers = iter(range(100, 200))


def na_phone(area):
    return "1-%s-555-%04d" % (area, next(line_numbers))


def entry(keyword, number, location, phone, name=None, baud=None, flags=None):
    return ",".join([keyword, str(number), name or bbs_name(), location, sysop(), phone,
                     baud or rng.choice(BAUDS), flags or rng.choice(FLAGS)])


def nodes(count, start, states, areas, step=(1, 2, 3)):
    out, n = [], start
    for _ in range(count):
        k = rng.random()
        state = rng.choice(states)
        if k < 0.12:
            out.append(entry("Pvt", n, town() + "_" + state, "-Unpublished-"))
        elif k < 0.2:
            out.append(entry("Hold", n, town() + "_" + state, na_phone(rng.choice(areas))))
        elif k < 0.27:
            out.append(entry("Down", n, town() + "_" + state, na_phone(rng.choice(areas))))
        else:
            out.append(entry("", n, town() + "_" + state, na_phone(rng.choice(areas))))
        n += rng.choice(step)
    return out


def nodelist():
    z = []
    z.append(entry("Zone", 1, "North_America", "-Unpublished-", "ZvlNet_Zone_1_Coordinator",
                   "33600", "CM,IBN"))
    z.append(entry("", 120, "Cedarbrook_MN", "000-10-55-1-120", "Zone_1_Echo_Hub", "33600",
                   "CM,INA:z1.zvlnet.example,ITN:2323,IBN"))
    z.append(entry("Region", 10, "Pacific_Northwest", "1-206-555-0100"))
    z.append(entry("", 5, "Oakhaven_OR", na_phone("503")))
    # Net 102: two hubs.
    z.append(entry("Host", 102, "Seattle_WA", na_phone("206"), "ZvlNet_Seattle_Net_102"))
    z.append(entry("Hub", 100, "Tacoma_WA", na_phone("253")))
    z += nodes(7, 101, ["WA"], ["206", "253", "360"])
    z.append(entry("", 943, "Olympia_WA", na_phone("360"),
                   "The_Extraordinarily_Long_Named_Bulletin_Board_System"))
    z.append(entry("Hub", 200, "Spokane_WA", na_phone("509")))
    z += nodes(6, 201, ["WA", "ID"], ["509", "208"])
    # Net 103: no hubs.
    z.append(entry("Host", 103, "Portland_OR", na_phone("503")))
    z += nodes(6, 1, ["OR"], ["503", "541"])
    z.append(entry("Region", 11, "Great_Lakes", na_phone("312")))
    z.append(entry("Host", 110, "Chicago_IL", na_phone("312")))
    z.append(entry("Hub", 10, "Evanston_IL", na_phone("847")))
    z += nodes(5, 11, ["IL", "WI"], ["312", "847", "414"])
    z.append(entry("", 42, "Willowcrestgatesfield_Heights_MI", na_phone("313"), None, "9600",
                   "CM,XA"))
    z.append(entry("Region", 12, "Canada", na_phone("416")))
    z.append(entry("Host", 120, "Toronto_ON", na_phone("416")))
    z += nodes(5, 1, ["ON", "QC", "BC", "NS"], ["416", "514", "604", "902"])
    z.append(",77,Cabin_Fever_Relay,Whitehorse_yt,Quinn_Mar_Abelwickardellgarditon_Jr,"
             "1-867-555-0177,2400,XA")

    z.append(entry("Zone", 2, "Europe", "46-8-5550100", "ZvlNet_Zone_2_Coordinator", "33600",
                   "CM,IBN"))
    z.append(entry("Region", 20, "Scandinavia", "46-8-5550101"))
    z.append(entry("Host", 201, "Stockholm_Sweden", "46-8-5550102"))
    z.append(entry("", 1, "Uppsala_Sweden", "46-18-5550103"))
    z.append(",2,Gr\x94nvik_Mailbag,Kjellvik_Norway,Iris_Vikholt,47-22-5550104,9600,CM")
    z.append(entry("Pvt", 3, "Lindqvarn_Sweden", "-Unpublished-"))
    z.append(entry("", 4, "Helsinki_Finland", "358-50-55501234"))
    z.append(entry("", 5, "Espoo_Finland", "000-192-0-2-55"))
    z.append(entry("Region", 24, "Central_Europe", "49-30-5550100"))
    z.append(entry("Host", 2454, "Berlin_Germany", "49-30-5550101"))
    z.append(entry("", 10, "Potsdam", "49-331-5550102"))
    z.append(entry("", 1234, "Leipzig", "49-341-5550103"))
    # A country code that is also a state code: Germany, outside North America.
    z.append(entry("", 77, "Br\x81ckental_DE", "49-89-5550104"))
    z.append(entry("Down", 78, "Dresden", "49-351-5550105"))

    z.append(entry("Zone", 3, "Oceania", "61-2-5550100", "ZvlNet_Zone_3_Coordinator", "33600",
                   "CM,IBN"))
    z.append(entry("Host", 301, "Sydney_Australia", "61-2-5550101"))
    z.append(entry("", 1, "Wollongong", "61-2-5550102"))
    z.append(entry("Hold", 2, "Newcastle_Australia", "61-2-5550103"))
    z.append(entry("", 3, "Auckland_New_Zealand", "000-"))
    return z


def lines_with_header(entries, day):
    date = datetime.date(2026, 1, 1) + datetime.timedelta(days=day - 1)
    body = [";S ZvlNet is an invented network: every system, number and person in it is made up.",
            ";S",
            ";A Zone 1 covers North America, zone 2 Europe, zone 3 Oceania.",
            ";S"] + entries + [";E End of list"]
    crc = binascii.crc_hqx("".join(l + "\r\n" for l in body).encode("latin-1"), 0)
    head = ";A ZvlNet Nodelist for %s, %s %d, %d -- Day number %d : %d" % (
        date.strftime("%A"), date.strftime("%B"), date.day, date.year, day, crc)
    return [head] + body


def next_week(entries):
    new = list(entries)
    # One system leaves, two join, one changes its phone.
    new = [e for e in new if ",106," not in e or not e.startswith(",")]
    at = next(i for i, e in enumerate(new) if e.startswith("Host,103,"))
    new.insert(at + 3, ",9,New_Vale_Relay,Salem_OR,Nell_Holt,1-503-555-0190,33600,CM")
    new.append(",4,Tasman_Harbor,Hobart_Australia,Otis_Marwick,61-3-5550104,33600,CM")
    for i, e in enumerate(new):
        if e.startswith(",5,") and "Oakhaven_OR" in e:
            fields = e.split(",")
            fields[5] = "1-503-555-0191"
            new[i] = ",".join(fields)
    return new


def write(path, lines):
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("latin-1") + b"\x1a")


def diff(old, new):
    out = [old[0]]
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, old, new, autojunk=False).get_opcodes():
        if op == "equal":
            out.append("C%d" % (i2 - i1))
            continue
        if i2 > i1:
            out.append("D%d" % (i2 - i1))
        if j2 > j1:
            out.append("A%d" % (j2 - j1))
            out += new[j1:j2]
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "sample"
    entries = nodelist()
    old = lines_with_header(entries, 351)
    new = lines_with_header(next_week(entries), 358)
    write(os.path.join(folder, "zvlnet.351"), old)
    write(os.path.join(folder, "zvlnet.358.diff"), diff(old, new))


if __name__ == "__main__":
    main()
