// The page offline: the files of one build kept together in one cache, named
// by the build, so a page never mixes two builds' files. The network comes
// first, so a new build shows at once; without it the kept build runs.
'use strict';
var CACHE = 'navik-@PAGE_VERSION@';
var FILES = [@PAGE_FILES@];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: the files of this build, not older ones.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('navik-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).catch(function () {
    return caches.open(CACHE).then(function (cache) {
      // The page's settings ride in its address: the page is the same.
      return cache.match(request, { ignoreSearch: true });
    }).then(function (kept) { return kept || Response.error(); });
  }));
});
