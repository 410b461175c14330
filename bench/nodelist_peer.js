// The npm package nodelist reading the list bench/nodelist_peer.sh gives
// it, warm: node bench/nodelist_peer.js PACKAGE LIST RUNS. Prints two
// medians in milliseconds: the package's reader alone (it reads the file,
// splits it into lines and drops comments; no CRC, no fields, no order),
// and the same with each entry then split into the fields its
// getFieldsForAddr gives for one address, which is nearer what
// zvldata import --csv does with every entry.
'use strict';

const [packagePath, listPath, runsText] = process.argv.slice(2);
const reader = require(packagePath);
const runs = Number(runsText) || 40;

// An entry's fields: the first seven by name, blanks for underscores in
// the name, location and sysop, the flags after them.
function fieldsOf(line) {
  const f = line.split(',');
  return {
    keyword: f[0],
    number: f[1],
    name: (f[2] || '').replace(/_/g, ' '),
    location: (f[3] || '').replace(/_/g, ' '),
    sysop: (f[4] || '').replace(/_/g, ' '),
    phone: f[5],
    speed: f[6],
    flags: f.slice(7),
  };
}

function readerAlone() {
  return reader(listPath).nodelistLines.length;
}

function withFields() {
  let n = 0;
  for (const line of reader(listPath).nodelistLines) {
    if (fieldsOf(line).speed !== undefined) ++n;
  }
  return n;
}

function median(work) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    work();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
}

// Warm: the JIT has compiled both before anything is timed.
for (let i = 0; i < 20; ++i) {
  readerAlone();
  withFields();
}
console.log(`${median(readerAlone).toFixed(3)} ${median(withFields).toFixed(3)}`);
