// The framework's page-side interface, injected at document start into every
// page and frame: window.__LERIMONT__.invoke(cmd, args) and
// window.__LERIMONT__.listen(event, handler).
(function () {
  "use strict";
  if (window.__LERIMONT__) return;
  // This run's invoke key, put here by the framework as a string literal. It
  // lives only in this closure, never in a global. The script runs in every
  // frame, so a foreign sub-frame holds the key too: the key only proves
  // that a call comes from a page of ours rather than from elsewhere on the
  // machine. Whether a page may call a command is decided natively from the
  // engine's Origin header of the calling frame and the grants.
  var key = __LERIMONT_INVOKE_KEY__;
  var address = "lerimont-ipc://localhost/invoke?";
  // Taken before any page script runs, so that a page replacing them later
  // never sees the key or the arguments of another caller.
  var fetch = window.fetch.bind(window);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var encode = encodeURIComponent;
  var SafeMap = Map;
  var SafePromise = Promise;

  function invoke(cmd, args) {
    var url;
    var body;
    try {
      url = address + encode(String(cmd));
      body = stringify(args === undefined ? {} : args);
    } catch (e) {
      return SafePromise.reject(String(e));
    }
    return fetch(url, {
      method: "POST",
      mode: "cors",
      cache: "no-store",
      credentials: "omit",
      headers: { "X-Lerimont-Invoke-Key": key, "Content-Type": "text/plain" },
      body: body,
    }).then(
      function (response) {
        return response.text().then(function (text) {
          if (!response.ok) throw text;
          return text === "" ? null : parse(text);
        });
      },
      function (e) {
        throw "command channel failed: " + String(e);
      }
    );
  }

  // Event name -> (listener id -> handler). The native side sends an event
  // only to pages whose listen call it admitted.
  var listeners = new SafeMap();
  var nextId = 1;

  function forget(event, id) {
    var handlers = listeners.get(event);
    if (!handlers) return;
    handlers.delete(id);
    if (handlers.size === 0) listeners.delete(event);
  }

  function listen(event, handler) {
    var id = nextId++;
    var name = String(event);
    if (!listeners.has(name)) listeners.set(name, new SafeMap());
    listeners.get(name).set(id, handler);
    invoke("plugin:event|listen", { event: name, handler: id }).catch(function (e) {
      forget(name, id);
      console.error("listen " + name + ": " + e);
    });
    return function unlisten() {
      forget(name, id);
      return invoke("plugin:event|unlisten", { event: name, eventId: id }).catch(function () {});
    };
  }

  function emit(event, payload) {
    var handlers = listeners.get(event);
    if (!handlers) return;
    Array.from(handlers).forEach(function (entry) {
      try {
        entry[1]({ event: event, id: entry[0], payload: payload });
      } catch (e) {
        console.error(e);
      }
    });
  }

  var api = {
    invoke: invoke,
    listen: listen,
  };
  Object.defineProperty(api, "__emit", { value: emit });
  Object.defineProperty(window, "__LERIMONT__", {
    value: Object.freeze(api),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
