// The service worker: keeps every file of this build so the installed page opens offline. finish_site.py
// fills in the list and the cache name (a hash of the files), so a new build replaces the old cache whole.
"use strict";
const CACHE = "@CACHE_NAME@";
const FILES = @FILE_LIST@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("fusebolt-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The build's own files come from the cache (they change only with a new build, which brings a new worker);
// anything else goes to the network as usual. The address's options (?level=...) do not make a new file.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
