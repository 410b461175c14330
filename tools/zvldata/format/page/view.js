'use strict';
(function () {
  const data = JSON.parse(document.getElementById('zvl-data').textContent);
  // A page of one order only lists; index.html holds the data to search.
  if (!data) return;
  // A 0 in a later list's record is the first list's field of the same
  // name in the same record.
  for (const list of data.lists.slice(1)) {
    const first = data.lists[0];
    const from = list.columns.map((column) => first.columns.findIndex((f) => f.cls === column.cls));
    for (const [k, record] of list.records.entries()) {
      record.forEach((value, c) => {
        if (value === 0) record[c] = first.records[k][from[c]];
      });
    }
  }
  const byId = (id) => document.getElementById(id);
  const listSelect = byId('list'), bySelect = byId('by'), input = byId('q');
  const label = byId('q-label'), status = byId('status'), caption = byId('caption');
  const table = byId('records');
  const head = table.tHead;

  // The letters the door's search upper-cases, as pairs of characters.
  const fold = new Map();
  for (let i = 0; i + 1 < data.fold.length; i += 2) fold.set(data.fold[i], data.fold[i + 1]);
  const hex = (c) => '\\u{' + c.codePointAt(0).toString(16) + '}';
  const folded = fold.size === 0 ? null : new RegExp('[' + Array.from(fold.keys(), hex).join('') + ']', 'gu');
  const upper = (text) => (folded ? text.replace(folded, (c) => fold.get(c)) : text);

  // Each field holds one character for each byte the door compares.
  const sameFrom = (text, from, key) => text.length >= from + key.length && text.startsWith(key, from);
  function matches(field, key, phone) {
    if (key === '') return true;
    if (phone) {
      const fieldParen = field[0] === '(', keyParen = key[0] === '(';
      if (fieldParen && !keyParen && sameFrom(field, 1, key)) return true;
      if (!fieldParen && keyParen && sameFrom(field, 0, key.slice(1))) return true;
    }
    return sameFrom(field, 0, key);
  }

  // What a cell shows: trailing blanks cut, a field that is all "z" (empty) as nothing.
  const shown = (value, width) => (value === 'z'.repeat(width) ? '' : value.replace(/ +$/, ''));

  // An address as the page shows it: each link on a line of its own, a
  // telnet link a caller may use as a telnet:// link, built only from a host
  // and port of the forms the address file holds; the mail links as text.
  const hostLabel = '[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?';
  const hostForm = new RegExp('^(?:' + hostLabel + '(?:\\.' + hostLabel + ')+|\\[[0-9A-Fa-f:.]+\\])$');
  const portOk = (port) => Number.isInteger(port) && port >= 1 && port <= 65535;
  function internetCell(entry) {
    const td = document.createElement('td');
    td.className = 'f-internet';
    if (!entry) return td;
    for (const link of entry.links) {
      const line = document.createElement('span');
      line.className = 'link';
      const at = link.host + (link.port > 0 ? ':' + link.port : '');
      if (link.call && hostForm.test(link.host) && portOk(link.port)) {
        const a = document.createElement('a');
        a.href = 'telnet://' + at;
        a.textContent = at;
        line.append(link.label + ' ', a);
      } else {
        line.textContent = link.label + ' ' + at;
      }
      td.append(line);
    }
    if (entry.mo) {
      const mo = document.createElement('span');
      mo.className = 'link mail-only';
      mo.textContent = 'mail only';
      td.append(mo);
    }
    return td;
  }

  const rows = new Map();
  function rowOf(list, k) {
    let cache = rows.get(list);
    if (!cache) rows.set(list, (cache = []));
    if (cache[k]) return cache[k];
    const record = list.records[k - 1];
    const tr = document.createElement('tr');
    tr.dataset.record = k;
    list.columns.forEach((column, c) => {
      const td = document.createElement('td');
      td.className = column.cls;
      td.textContent = shown(record[c], column.width);
      // A BBS that names itself as its hub, marked as the door marks it
      // (the value and its mark one box, for the phone's layout).
      if (list.id === 'hub' && c === 2 && record[0] === record[1]) {
        const value = document.createElement('span');
        const mark = document.createElement('span');
        mark.className = 'hub';
        mark.textContent = '  << Hub? >>';
        value.append(td.textContent, mark);
        td.replaceChildren(value);
      }
      tr.append(td);
    });
    if (list.internet) tr.append(internetCell(list.internet[k - 1]));
    return (cache[k] = tr);
  }

  const fieldCache = new Map();
  function fieldsOf(list, option) {
    const key = list.id + ':' + option.by;
    if (!fieldCache.has(key) && option.internet) {
      // Each record's hosts: a search by host tests them all.
      fieldCache.set(key, list.internet.map((e) => (e ? e.links.map((l) => upper(l.host)) : [])));
    } else if (!fieldCache.has(key)) {
      // Padded back to the field's width, as the door compares it.
      const values = list.records.map((r) => r[option.field].padEnd(option.width));
      fieldCache.set(key, option.keyCase === 'typed' ? values : values.map(upper));
    }
    return fieldCache.get(key);
  }

  // The typed text as the door's entry box takes it: at most the field's width.
  const entered = (text, option) => Array.from(text.normalize('NFC')).slice(0, option.width).join('');

  // The records a view shows: all of them in the index's order, or those a
  // search finds, in the same order.
  function recordsOf(view) {
    const { list, option } = view;
    const text = entered(view.q, option);
    if (text === '') return option.order;
    const key = option.keyCase === 'typed' ? text : upper(text);
    const fields = fieldsOf(list, option);
    const test = option.internet
      ? (hosts) => hosts.some((host) => host.startsWith(key))
      : (field) => matches(field, key, option.phone);
    const seen = new Uint8Array(list.records.length + 1);
    const found = [];
    for (const k of option.order) {
      if (seen[k]) continue;
      seen[k] = 1;
      if (test(fields[k - 1])) found.push(k);
    }
    for (const k of option.rest) if (test(fields[k - 1])) found.push(k);
    return found;
  }

  function parseFragment() {
    const params = new Map();
    for (const part of location.hash.replace(/^#/, '').split('&')) {
      const eq = part.indexOf('=');
      if (eq < 0) continue;
      try {
        params.set(decodeURIComponent(part.slice(0, eq)), decodeURIComponent(part.slice(eq + 1)));
      } catch (e) {
        // Not percent-encoded UTF-8: left out, as a missing value is.
      }
    }
    const named = (key) => (params.get(key) || '').toLowerCase();
    const foundList = data.lists.find((l) => l.id === named('list'));
    const list = foundList || data.lists[0];
    const foundOption = list.options.find((o) => o.by === named('by'));
    const option = foundOption || list.options[0];
    // An address that names a list or order the page lacks says so.
    const unknown = (params.has('list') && !foundList) || (params.has('by') && !foundOption);
    return { list, option, q: params.get('q') || '', unknown };
  }

  const fragmentOf = (view) =>
    '#list=' + view.list.id + '&by=' + view.option.by +
    (view.q === '' ? '' : '&q=' + encodeURIComponent(view.q));

  // Every record the view shows is in the table, for find, print and a
  // link. The table holds an order's rows once, in its order, in bodies of
  // a hundred rows (one off screen is not laid out); a search hides the
  // rows it does not find rather than making the table again.
  const chunk = 100;
  let bodyOf = null, bodyKeys = [], bodyRows = [];
  function fill(list, option, found) {
    if (bodyOf !== option) {
      const seen = new Set();
      bodyKeys = option.order.concat(option.rest).filter((k) => !seen.has(k) && seen.add(k));
      bodyRows = bodyKeys.map((k) => rowOf(list, k));
      const bodies = [];
      for (let at = 0; at === 0 || at < bodyRows.length; at += chunk) {
        const tbody = document.createElement('tbody');
        tbody.append(...bodyRows.slice(at, at + chunk));
        bodies.push(tbody);
      }
      for (const old of Array.from(table.tBodies)) old.remove();
      table.append(...bodies);
      bodyOf = option;
    }
    const shows = new Uint8Array(list.records.length + 1);
    for (const k of found) shows[k] = 1;
    bodyKeys.forEach((k, i) => {
      const hide = shows[k] === 0;
      if (bodyRows[i].hidden !== hide) bodyRows[i].hidden = hide;
    });
  }

  let drawn = null;
  function draw(view) {
    const { list, option } = view;
    listSelect.value = list.id;
    if (!drawn || drawn.list !== list) {
      bySelect.replaceChildren(...list.options.map((o) => new Option(o.name, o.by)));
      const tr = document.createElement('tr');
      const columns = list.columns.concat(list.internet ? [{ label: 'Internet Address', cls: 'f-internet' }] : []);
      for (const { label: name, cls } of columns) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.className = cls;
        th.textContent = name;
        tr.append(th);
      }
      head.replaceChildren(tr);
    }
    bySelect.value = option.by;
    label.textContent = option.pick;
    input.maxLength = option.width;
    // The box shows what is searched: a longer text from an address is cut.
    const text = entered(view.q, option);
    if (input.value !== text) input.value = text;
    caption.textContent = list.name + ', List By ' + option.name;
    const found = recordsOf(view);
    fill(list, option, found);
    if (found.length > 0) {
      status.textContent = found.length + (found.length === 1 ? ' record' : ' records');
    } else if (text === '') {
      status.textContent = 'There is nothing to list in this option';
    } else {
      status.textContent = 'There are no matches for ' + (option.keyCase === 'upper' ? upper(text) : text);
      if (option.by === 'baud') {
        status.textContent += '. Possible baud rates are 300, 1200, 2400, 9600, 19200, 38400, etc.';
      }
    }
    if (view.unknown) status.textContent = 'This address names no list or order here. ' + status.textContent;
    drawn = view;
  }

  listSelect.replaceChildren(...data.lists.map((l) => new Option(l.name, l.id)));
  // The rows index.html came with are the first list's, in its first order.
  for (const tr of table.querySelectorAll('tbody tr')) {
    const k = +tr.dataset.record;
    if (!rows.has(data.lists[0])) rows.set(data.lists[0], []);
    rows.get(data.lists[0])[k] = tr;
  }

  // The address follows the typing after a pause: browsers refuse more
  // than a hundred calls to the history in ten seconds.
  const pause = 400;
  let typed = null;
  const flush = () => {
    if (typed === null) return;
    clearTimeout(typed.timer);
    history.replaceState(null, '', fragmentOf(typed.view));
    typed = null;
  };
  // A new list or order is a step the back button undoes; typing is not,
  // nor a second step of the same select within a second (arrow keys on a
  // closed select). Both are drawn at once.
  let lastStep = { control: null, at: 0 };
  const go = (view, control) => {
    flush();
    const now = performance.now();
    const again = lastStep.control === control && now - lastStep.at < 1000;
    lastStep = { control, at: now };
    if (again) {
      history.replaceState(null, '', fragmentOf(view));
    } else {
      history.pushState(null, '', fragmentOf(view));
    }
    draw(view);
  };
  // A search belongs to its order: another order starts with none.
  listSelect.addEventListener('change', () => {
    const list = data.lists.find((l) => l.id === listSelect.value);
    const option = list.options.find((o) => o.by === drawn.option.by) || list.options[0];
    go({ list, option, q: '' }, listSelect);
  });
  bySelect.addEventListener('change', () => {
    const option = drawn.list.options.find((o) => o.by === bySelect.value);
    go({ list: drawn.list, option, q: '' }, bySelect);
  });
  input.addEventListener('input', () => {
    const view = { list: drawn.list, option: drawn.option, q: input.value };
    if (typed !== null) clearTimeout(typed.timer);
    typed = { view, timer: setTimeout(flush, pause) };
    lastStep = { control: input, at: 0 };
    draw(view);
  });
  // The address as it stands before the reader leaves or copies it.
  addEventListener('pagehide', flush);
  input.addEventListener('blur', flush);
  // Enter in the box: the address at once, the page stays.
  byId('controls').addEventListener('submit', (event) => {
    event.preventDefault();
    flush();
  });
  window.addEventListener('hashchange', () => {
    if (typed !== null) clearTimeout(typed.timer);
    typed = null;
    draw(parseFragment());
  });
  // The script searches and switches at once: the links to each order's
  // page give way to the controls.
  byId('orders').hidden = true;
  byId('controls').hidden = false;
  draw(parseFragment());
  // The fields the first key will search, made ready while the reader looks.
  setTimeout(() => fieldsOf(drawn.list, drawn.option), 0);
  // For whoever measures how long the page took to open.
  performance.mark('zvl-ready');
  document.documentElement.dataset.ready = '1';
})();
