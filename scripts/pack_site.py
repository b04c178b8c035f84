#!/usr/bin/env python3
"""Packs the built site (build-web/site) for serving: build-web/dist.

  python3 scripts/pack_site.py SITE DIST SERVICE_WORKER

- Names that carry their content's hash, so a server may let browsers keep
  them for ever: virl.js, virl.wasm, virl.data, virl.ogg and page.css become
  NAME.<hash>.EXT; the page's script modules, which import each other by
  relative names, go together into one folder m.<hash>/ (the hash of all of
  them). The hash is the first 12 hex digits of the SHA-256.
- index.html names them: a JSON line (id "files": each program file's built
  name -> its served name and bytes, for the loader, which fetches them
  together once the poster is in) and a preload line for every module, so
  that the browser requests the whole module graph at once instead of level
  by level.
- Stable names, revalidated by the server on each visit: index.html, the icon
  and posters (a share preview names them), sw.js and virl.webmanifest.
- sw.js is SERVICE_WORKER with its version (the hash of all the hashed
  names) and its list of files put in front; the manifest names the icon at
  192 and 512 pixels, enlarged from the 64-pixel one without smoothing.
- Every file that shrinks by at least 5 % gets its brotli (.br, quality 11)
  and gzip (.gz, level 9) twins beside it. Twins of hashed names are taken
  from the previous DIST when there (the same name means the same bytes).
The packing is deterministic: the same site gives the same DIST, byte for byte.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

PROGRAM_FILES = ('virl.js', 'virl.wasm', 'virl.data', 'virl.ogg')


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return '%s.%s%s' % (stem, content_hash(data), ext)


def read(path):
    with open(path, 'rb') as file:
        return file.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as file:
        file.write(data)


def compress_beside(dist, name, previous):
    """Writes NAME.br and NAME.gz when they save at least 5 %."""
    path = os.path.join(dist, name)
    if name.endswith('.png'):
        return
    data = read(path)
    old = os.path.join(previous, name) if previous else None
    for suffix in ('.br', '.gz'):
        if old and re.search(r'\.[0-9a-f]{12}(\.|/)', name) and os.path.isfile(old + suffix) and \
                read(old) == data:
            shutil.copyfile(old + suffix, path + suffix)
            continue
        if suffix == '.br':
            packed = subprocess.run(['brotli', '-q', '11', '-c', path], check=True, capture_output=True).stdout
        else:
            packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) <= len(data) * 0.95:
            write(path + suffix, packed)


def main():
    if len(sys.argv) != 4:
        print('usage: pack_site.py SITE DIST SERVICE_WORKER', file=sys.stderr)
        return 2
    site, dist, worker_source = sys.argv[1:]
    files = sorted(f for f in os.listdir(site) if os.path.isfile(os.path.join(site, f)))
    modules = [f for f in files if f.endswith('.js') and f not in PROGRAM_FILES]
    page = read(os.path.join(site, 'index.html')).decode()

    staging = dist + '.new'
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    names = {}  # built name -> served name
    for name in PROGRAM_FILES + ('page.css',):
        data = read(os.path.join(site, name))
        names[name] = hashed_name(name, data)
        write(os.path.join(staging, names[name]), data)
    folder = 'm.' + content_hash(b''.join(name.encode() + b'\0' + read(os.path.join(site, name)) for name in modules))
    for name in modules:
        names[name] = folder + '/' + name
        write(os.path.join(staging, names[name]), read(os.path.join(site, name)))
    for name in ('icon.png', 'poster.png', 'poster.webp'):
        shutil.copyfile(os.path.join(site, name), os.path.join(staging, name))
    for size in (192, 512):
        subprocess.run(['convert', os.path.join(site, 'icon.png'), '-filter', 'point', '-resize', '%dx%d' % (size, size),
                        '-strip', '-define', 'png:exclude-chunks=date,time', os.path.join(staging, 'icon-%d.png' % size)],
                       check=True)

    manifest = {
        'name': re.search(r'<title>(.*?)</title>', page).group(1),
        'short_name': 'VIRL',
        'description': re.search(r'<meta name="description" content="(.*?)"', page).group(1),
        'start_url': './', 'scope': './', 'display': 'fullscreen', 'orientation': 'landscape',
        'background_color': '#000000', 'theme_color': '#000000',
        'icons': [{'src': 'icon-%d.png' % s, 'sizes': '%dx%d' % (s, s), 'type': 'image/png'} for s in (192, 512)],
    }
    write(os.path.join(staging, 'virl.webmanifest'), (json.dumps(manifest, indent=1) + '\n').encode())

    # The served names and sizes of the program's files, for the loader,
    # which fetches them together once the poster is in (on a slow network
    # they would otherwise share the line with it); the modules preloaded.
    files_json = json.dumps({name: {'href': names[name], 'size': os.path.getsize(os.path.join(site, name))}
                             for name in PROGRAM_FILES}, sort_keys=True)
    preload = ['<script type="application/json" id="files">%s</script>' % files_json]
    for name in modules:
        preload.append('<link rel="modulepreload" href="%s">' % names[name])
    preload.append('<link rel="manifest" href="virl.webmanifest">')
    preload.append('<meta name="theme-color" content="#000000">')
    page = page.replace('href="page.css"', 'href="%s"' % names['page.css'])
    page = page.replace('<script type="module" src="main.js">', '<script type="module" src="%s">' % names['main.js'])
    page = page.replace('</head>', '\n'.join(preload) + '\n</head>')
    # The service worker (a second visit from the cache, and offline) is the
    # packed site's: the built site, tried straight from its folder, has none.
    # It is registered once the page has all its files (the loader's
    # 'virl-files-in', after the music has arrived), so that its install takes
    # them from the browser's cache instead of fetching them a second time
    # beside the page's own first download.
    page = page.replace('</body>', "<script>if ('serviceWorker' in navigator && location.protocol !== 'file:') "
                        "addEventListener('virl-files-in', () => navigator.serviceWorker.register('sw.js').catch(() => {}), "
                        "{ once: true });</script>\n</body>")
    write(os.path.join(staging, 'index.html'), page.encode())

    cached = sorted(['./', 'icon.png', 'poster.webp', 'icon-192.png', 'icon-512.png', 'virl.webmanifest'] +
                    list(names.values()))
    version = content_hash('\n'.join(cached).encode() + read(os.path.join(staging, 'index.html')))
    worker = ('// The packed site\'s version and files (scripts/pack_site.py).\n'
              'const version = %s;\nconst files = %s;\n' % (json.dumps(version), json.dumps(cached)) +
              read(worker_source).decode())
    write(os.path.join(staging, 'sw.js'), worker.encode())

    for directory, _, entries in os.walk(staging):
        for entry in sorted(entries):
            compress_beside(staging, os.path.relpath(os.path.join(directory, entry), staging),
                            dist if os.path.isdir(dist) else None)
    shutil.rmtree(dist, ignore_errors=True)
    os.rename(staging, dist)
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(dist) for f in fs)
    print('dist: %s, version %s, %d files with their twins, %d bytes' % (dist, version, sum(len(fs) for _, _, fs in os.walk(dist)), total))
    return 0


if __name__ == '__main__':
    sys.exit(main())
