// The packed site (scripts/pack_site.py) as scripts/serve_site.py serves it:
// a table of requests and what must come back (the coding chosen from
// Accept-Encoding, the bytes after decoding equal to the file's, ranges, cache
// lifetimes, revalidation, names outside the site), then the packed site's
// own consistency: every name index.html and the service worker list is
// there, and the hashed names carry their content's hash.
//   node serve_checks.mjs DIST_DIR SERVER_URL
// Ends with "N passed, N failed".
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const [dist, server] = process.argv.slice(2);
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${ok || !detail ? '' : ': ' + detail}`);
}
function get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(server);
    // The path as it is, never normalised, so that a name outside the site reaches the server.
    http.get({ hostname, port, path: '/' + name, headers }, (response) => {
      const parts = [];
      response.on('data', (d) => parts.push(d));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}
const decode = (r) => (r.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(r.body) : r.body);

const wasm = fs.readdirSync(dist).find((f) => /^virl\.[0-9a-f]{12}\.wasm$/.test(f));
const poster = 'poster.png';
const bytes = (name) => fs.readFileSync(path.join(dist, name));
const immutable = 'public, max-age=31536000, immutable';
const cases = [
  // [what, name, request headers, status, coding, cache control, body: null (the file) or [first, last] of it]
  ['brotli preferred when both are accepted', wasm, { 'accept-encoding': 'gzip, deflate, br' }, 200, 'br', immutable, null],
  ['gzip when brotli is not accepted', wasm, { 'accept-encoding': 'gzip, deflate' }, 200, 'gzip', immutable, null],
  ['brotli refused with q=0 gives gzip', wasm, { 'accept-encoding': 'br;q=0, gzip' }, 200, 'gzip', immutable, null],
  ['the file itself without Accept-Encoding', wasm, {}, 200, undefined, immutable, null],
  ['index.html compressed and revalidated', 'index.html', { 'accept-encoding': 'br' }, 200, 'br', 'no-cache', null],
  ['/ is index.html', '', { 'accept-encoding': 'gzip' }, 200, 'gzip', 'no-cache', 'index.html'],
  ['a picture is sent as it is (no twin)', poster, { 'accept-encoding': 'br, gzip' }, 200, undefined, 'no-cache', null],
  ['a range of the file, not of a twin', wasm, { 'accept-encoding': 'br', range: 'bytes=10-19' }, 206, undefined, immutable, [10, 19]],
  ['an open range to the end', wasm, { range: 'bytes=254000-' }, 206, undefined, immutable, [254000, null]],
  ['a suffix range', wasm, { range: 'bytes=-7' }, 206, undefined, immutable, [-7, null]],
  ['a range beyond the end', wasm, { range: 'bytes=999999999-' }, 416, undefined, immutable, undefined],
  ['a name outside the site', '../site/index.html', {}, 404, undefined, undefined, undefined],
  ['a name outside the site, percent-encoded', '%2e%2e/site/index.html', {}, 404, undefined, undefined, undefined],
  ['a twin by its own name', 'index.html.br', {}, 404, undefined, undefined, undefined],
  ['a missing file', 'virl.000000000000.wasm', {}, 404, undefined, undefined, undefined],
];
for (const [what, name, headers, status, coding, cacheControl, body] of cases) {
  const r = await get(name, headers);
  const problems = [];
  if (r.status !== status) problems.push(`status ${r.status}`);
  if (r.headers['content-encoding'] !== coding) problems.push(`coding ${r.headers['content-encoding']}`);
  if (cacheControl && r.headers['cache-control'] !== cacheControl) problems.push(`cache-control ${r.headers['cache-control']}`);
  if (coding && !/Accept-Encoding/.test(r.headers.vary || '')) problems.push('no Vary: Accept-Encoding');
  if (body !== undefined) {
    const file = bytes(typeof body === 'string' ? body : name);
    let want = file;
    if (Array.isArray(body)) {
      const first = body[0] < 0 ? file.length + body[0] : body[0];
      const last = body[1] === null ? file.length - 1 : body[1];
      want = file.subarray(first, last + 1);
      if (r.headers['content-range'] !== `bytes ${first}-${last}/${file.length}`) problems.push(`content-range ${r.headers['content-range']}`);
    }
    if (!decode(r).equals(want)) problems.push('the bytes differ from the file\'s');
  }
  check(what, problems.length === 0, problems.join(', '));
}

{
  const first = await get(wasm, { 'accept-encoding': 'br' });
  const again = await get(wasm, { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
  const other = await get(wasm, { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag });
  check('revalidation: 304 for the same coding\'s ETag, the body for another coding',
    again.status === 304 && again.body.length === 0 && other.status === 200, `${again.status}, ${other.status}`);
}

// The packed site's names.
const page = bytes('index.html').toString();
const listed = JSON.parse(/<script type="application\/json" id="files">(.*?)<\/script>/.exec(page)[1]);
const named = [...page.matchAll(/(?:href|src)="([^":#]+)"/g)].map((m) => m[1])
  .concat(Object.values(listed).map((f) => f.href));
const missing = named.filter((n) => !fs.existsSync(path.join(dist, n)));
check('every name index.html gives is in the packed site, the program\'s files among them',
  named.length > 20 && missing.length === 0 && ['virl.js', 'virl.wasm', 'virl.data'].every((n) => listed[n] &&
    listed[n].size === fs.statSync(path.join(dist, listed[n].href)).size), missing.join(' '));
const worker = bytes('sw.js').toString();
const files = JSON.parse(/const files = (.*);/.exec(worker)[1]);
const absent = files.filter((n) => n !== './' && !fs.existsSync(path.join(dist, n)));
const folders = new Set(files.filter((n) => n.startsWith('m.')).map((n) => n.split('/')[0]));
check('the service worker caches the files of one version, all there, index.html among them',
  absent.length === 0 && folders.size === 1 && files.includes('./') && named.every((n) => files.includes(n)),
  `absent: ${absent.join(' ')}; folders: ${[...folders].join(' ')}`);
const wrong = files.filter((n) => /\.[0-9a-f]{12}\./.test(n))
  .filter((n) => !n.includes(crypto.createHash('sha256').update(bytes(n)).digest('hex').slice(0, 12)));
check('a hashed name carries its content\'s hash', wrong.length === 0, wrong.join(' '));
console.log(`${passed} passed, ${failed} failed`);
