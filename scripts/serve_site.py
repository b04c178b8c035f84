#!/usr/bin/env python3
"""Serves the packed site (scripts/pack_site.py) as a real web server would.

  python3 scripts/serve_site.py DIR [PORT] [--tls CERT KEY]     (PORT 0: any free port, printed)

- A file's precompressed twin beside it (NAME.br, NAME.gz) is sent instead of
  it when the request's Accept-Encoding allows it, with Content-Encoding and
  "Vary: Accept-Encoding"; brotli is preferred, then gzip, then the file itself.
- Range requests (one range, bytes=A-B, A- or -N) are answered 206 from the
  file itself, never from a compressed twin (a range counts the file's bytes).
- Cache lifetimes: a name carrying its content's hash (virl.0123456789ab.wasm,
  m.0123456789ab/main.js) never changes, so it is cached for a year and marked
  immutable; every other name (index.html, sw.js, the manifest, the icon and
  poster) is revalidated on each use ("no-cache") through its ETag.
- Only files under DIR are served; a name outside it, a folder or a missing
  file is 404. The twins themselves are not served under their own names.
- With --tls it speaks HTTPS with the certificate and key in those PEM files
  (browsers send "br" in Accept-Encoding only over HTTPS; a measurement's
  own certificate is made with openssl req -x509).
The first line on standard output is "serving DIR on http://127.0.0.1:PORT/"
(https with --tls).
"""
import http.server
import os
import re
import ssl
import sys
import urllib.parse

HASHED = re.compile(r'(^|/)(m\.[0-9a-f]{12}/|[^/]*\.[0-9a-f]{12}\.[^/]+$)')
TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.ogg': 'audio/ogg', '.data': 'application/octet-stream', '.webp': 'image/webp',
}
TWINS = (('br', '.br'), ('gzip', '.gz'))


def accepted_encodings(header):
    """The content codings the client accepts (q=0 excluded), lower case."""
    accepted = set()
    for part in (header or '').split(','):
        fields = part.strip().split(';')
        name = fields[0].strip().lower()
        q = 1.0
        for field in fields[1:]:
            key, _, value = field.strip().partition('=')
            if key.strip() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            accepted.add(name)
    return accepted


def parse_range(header, size):
    """(first, last) of a single byte range within size bytes; None when the
    header is not a range this server reads (then the whole file is sent);
    'unsatisfiable' when it lies beyond the file."""
    match = re.fullmatch(r'bytes=(\d*)-(\d*)', (header or '').strip())
    if not match or match.group(1) == match.group(2) == '':
        return None
    first, last = match.group(1), match.group(2)
    if first == '':
        length = int(last)
        if length == 0:
            return 'unsatisfiable'
        return max(0, size - length), size - 1
    first = int(first)
    last = size - 1 if last == '' else min(int(last), size - 1)
    if first >= size or last < first:
        return 'unsatisfiable'
    return first, last


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    root = '.'

    def log_message(self, format, *args):  # the requests are not logged: the tests read stdout
        pass

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def local_path(self):
        name = urllib.parse.unquote(self.path.split('?', 1)[0].split('#', 1)[0])
        if name.endswith('/'):
            name += 'index.html'
        name = name.lstrip('/')
        full = os.path.realpath(os.path.join(self.root, name))
        if not full.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(full):
            return name, None
        if name.endswith('.br') or name.endswith('.gz'):
            return name, None
        return name, full

    def answer(self, send_body):
        name, full = self.local_path()
        if full is None:
            body = b'not found\n'
            self.send_response(404)
            self.send_header('Content-Type', 'text/plain; charset=utf-8')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)
            return
        stat = os.stat(full)
        etag = '"%x-%x"' % (stat.st_size, int(stat.st_mtime))
        has_twin = any(os.path.isfile(full + suffix) for _, suffix in TWINS)
        headers = [('Content-Type', TYPES.get(os.path.splitext(full)[1], 'application/octet-stream')),
                   ('Cache-Control', 'public, max-age=31536000, immutable' if HASHED.search(name) else 'no-cache'),
                   ('Accept-Ranges', 'bytes')]
        if has_twin:
            headers.append(('Vary', 'Accept-Encoding'))

        wanted = self.headers.get('Range')
        byte_range = parse_range(wanted, stat.st_size) if wanted else None
        if byte_range == 'unsatisfiable':
            self.send_response(416)
            for header in headers:
                self.send_header(*header)
            self.send_header('Content-Range', 'bytes */%d' % stat.st_size)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return

        path, encoding = full, None
        if byte_range is None:
            accepted = accepted_encodings(self.headers.get('Accept-Encoding'))
            for coding, suffix in TWINS:
                if coding in accepted and os.path.isfile(full + suffix):
                    path, encoding = full + suffix, coding
                    break
            etag_sent = etag if encoding is None else etag[:-1] + '-' + encoding + '"'
            if self.headers.get('If-None-Match') == etag_sent:
                self.send_response(304)
                for header in headers:
                    self.send_header(*header)
                self.send_header('ETag', etag_sent)
                self.end_headers()
                return
        with open(path, 'rb') as file:
            data = file.read()
        if byte_range is None:
            self.send_response(200)
            headers.append(('ETag', etag_sent))
        else:
            first, last = byte_range
            data = data[first:last + 1]
            self.send_response(206)
            headers.append(('Content-Range', 'bytes %d-%d/%d' % (first, last, stat.st_size)))
            headers.append(('ETag', etag))
        if encoding:
            headers.append(('Content-Encoding', encoding))
        for header in headers:
            self.send_header(*header)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if send_body:
            self.wfile.write(data)


def main():
    args = sys.argv[1:]
    tls = None
    if '--tls' in args:
        at = args.index('--tls')
        tls = args[at + 1:at + 3]
        args = args[:at] + args[at + 3:]
    if len(args) not in (1, 2) or not os.path.isdir(args[0]) or (tls is not None and len(tls) != 2):
        print('usage: serve_site.py DIR [PORT] [--tls CERT KEY]', file=sys.stderr)
        return 2
    Handler.root = args[0]
    port = int(args[1]) if len(args) == 2 else 8000
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print('serving %s on %s://127.0.0.1:%d/' % (args[0], 'https' if tls else 'http', server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
