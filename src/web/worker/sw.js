// The packed site's service worker (scripts/pack_site.py puts `version` and
// `files`, the site's names, in front of this file): a second visit starts
// from the cache at once, and offline.
// - One cache per version, filled whole on install (a file that cannot be
//   fetched fails the install, and the previous version stays in use); the
//   caches of other versions are deleted once this one is active, so a page is
//   only ever served from one version's files. A new version waits until no
//   page of the old one is open (no skipWaiting): a running page is never
//   switched under its feet.
// - A page load (navigation) is answered with the cached index.html, its query
//   ignored; other requests of the site from the cache when there, else from
//   the network. Range requests always go to the network.
const cacheName = `virl-${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((key) => key.startsWith('virl-') && key !== cacheName).map((key) => caches.delete(key)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || request.headers.has('range') || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const cached = request.mode === 'navigate' ? await cache.match(new URL('./', self.registration.scope).href)
      : await cache.match(request, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
