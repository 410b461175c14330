'use strict';
(function () {
  const data = JSON.parse(document.getElementById('zvl-data').textContent);
  const byId = (id) => document.getElementById(id);
  const listSelect = byId('list'), bySelect = byId('by'), input = byId('q');
  const label = byId('q-label'), status = byId('status'), caption = byId('caption');
  const table = byId('records');
  const head = table.tHead, more = byId('more');
  let body = table.tBodies[0];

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
    td.dataset.label = 'Internet Address';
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
      td.dataset.label = column.label;
      const value = document.createElement('span');
      value.textContent = shown(record[c], column.width);
      // A BBS that names itself as its hub, marked as the door marks it.
      if (list.id === 'hub' && c === 2 && record[0] === record[1]) {
        const mark = document.createElement('span');
        mark.className = 'hub';
        mark.textContent = '  << Hub? >>';
        value.append(mark);
      }
      td.append(value);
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
      const values = list.records.map((r) => r[option.field]);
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
    const list = data.lists.find((l) => l.id === params.get('list')) || data.lists[0];
    const option = list.options.find((o) => o.by === params.get('by')) || list.options[0];
    return { list, option, q: params.get('q') || '' };
  }

  const fragmentOf = (view) =>
    '#list=' + view.list.id + '&by=' + view.option.by +
    (view.q === '' ? '' : '&q=' + encodeURIComponent(view.q));

  // At most this many rows more at a time: a table of thousands takes the
  // browser longer to lay out, and to take away again, than a key may.
  const pageRows = 100;
  let pending = [], pendingList = null;
  function fill(list, records) {
    pending = records;
    pendingList = list;
    // A new body in place of the old one: the rows shown before go at once.
    const fresh = document.createElement('tbody');
    fresh.append(...records.slice(0, pageRows).map((k) => rowOf(list, k)));
    table.replaceChild(fresh, body);
    body = fresh;
    showMore();
  }
  function showMore() {
    const left = pending.length - body.rows.length;
    more.hidden = left <= 0;
    more.textContent = 'Show ' + Math.min(left, pageRows) + ' more of ' + pending.length;
  }
  more.addEventListener('click', () => {
    const at = body.rows.length;
    body.append(...pending.slice(at, at + pageRows).map((k) => rowOf(pendingList, k)));
    showMore();
  });

  let drawn = null;
  function draw(view) {
    const { list, option } = view;
    listSelect.value = list.id;
    if (!drawn || drawn.list !== list) {
      bySelect.replaceChildren(...list.options.map((o) => new Option(o.name, o.by)));
      const tr = document.createElement('tr');
      for (const name of list.columns.map((c) => c.label).concat(list.internet ? ['Internet Address'] : [])) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = name;
        tr.append(th);
      }
      head.replaceChildren(tr);
    }
    bySelect.value = option.by;
    label.textContent = option.pick;
    input.maxLength = option.width;
    if (input.value !== view.q) input.value = view.q;
    caption.textContent = list.name + ', List By ' + option.name;
    const found = recordsOf(view);
    fill(list, found);
    const text = entered(view.q, option);
    if (found.length > 0) {
      status.textContent = found.length + (found.length === 1 ? ' record' : ' records');
    } else if (text === '') {
      status.textContent = 'There is nothing to list in this option';
    } else {
      status.textContent = 'There are no matches for ' + (option.keyCase === 'upper' ? upper(text) : text);
    }
    drawn = view;
  }

  listSelect.replaceChildren(...data.lists.map((l) => new Option(l.name, l.id)));
  // A new list or order is a step the back button undoes; typing is not.
  // Both are drawn at once, before the next key can act on the controls.
  const go = (view) => {
    history.pushState(null, '', fragmentOf(view));
    draw(view);
  };
  listSelect.addEventListener('change', () => {
    const list = data.lists.find((l) => l.id === listSelect.value);
    const option = list.options.find((o) => o.by === drawn.option.by) || list.options[0];
    go({ list, option, q: input.value });
  });
  bySelect.addEventListener('change', () => {
    const option = drawn.list.options.find((o) => o.by === bySelect.value);
    go({ list: drawn.list, option, q: input.value });
  });
  input.addEventListener('input', () => {
    const view = { list: drawn.list, option: drawn.option, q: input.value };
    history.replaceState(null, '', fragmentOf(view));
    draw(view);
  });
  byId('controls').addEventListener('submit', (event) => event.preventDefault());
  window.addEventListener('hashchange', () => draw(parseFragment()));
  draw(parseFragment());
  // The fields the first key will search, made ready while the reader looks.
  setTimeout(() => fieldsOf(drawn.list, drawn.option), 0);
  // For whoever measures how long the page took to open.
  performance.mark('zvl-ready');
  document.documentElement.dataset.ready = '1';
})();
