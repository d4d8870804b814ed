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

  // Everything used below is taken now, before any page script runs, and
  // called so that no property is looked up at call time: a page that later
  // replaces a method or puts a getter on a prototype must never be called
  // with the key, another caller's arguments or an event's payload. A method
  // is called through `uncurry(method)(self, ...args)`: a bound function
  // looks up nothing when it runs.
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  var fetch = window.fetch.bind(window);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var encode = encodeURIComponent;
  var toText = String;
  var createObject = Object.create;
  var logError = console.error.bind(console);
  var SafeMap = Map;
  var SafePromise = Promise;
  var mapGet = uncurry(Map.prototype.get);
  var mapSet = uncurry(Map.prototype.set);
  var mapDelete = uncurry(Map.prototype.delete);
  var mapForEach = uncurry(Map.prototype.forEach);
  var mapSize = uncurry(Object.getOwnPropertyDescriptor(Map.prototype, "size").get);
  var then = uncurry(Promise.prototype.then);
  var reject = Promise.reject.bind(Promise);
  var responseOk = uncurry(Object.getOwnPropertyDescriptor(Response.prototype, "ok").get);
  var responseText = uncurry(Response.prototype.text);

  // An object without a prototype, with the given members as its own: the
  // engine finds every member it reads without reaching a prototype.
  function record(members) {
    var out = createObject(null);
    for (var i = 0; i < members.length; i += 2) out[members[i]] = members[i + 1];
    return out;
  }

  function invoke(cmd, args) {
    var url;
    var body;
    try {
      url = address + encode(toText(cmd));
      body = stringify(args === undefined ? createObject(null) : args);
    } catch (e) {
      return reject(toText(e));
    }
    // Every member of the request's options is set, so that the engine's
    // conversion of the options reads none from Object.prototype.
    var options = record([
      "method", "POST",
      "mode", "cors",
      "cache", "no-store",
      "credentials", "omit",
      "headers", record(["X-Lerimont-Invoke-Key", key, "Content-Type", "text/plain"]),
      "body", body,
      "redirect", "follow",
      "referrer", "about:client",
      "referrerPolicy", "",
      "integrity", "",
      "keepalive", false,
      "signal", null,
      "priority", "auto",
      "duplex", "half",
      "window", null,
    ]);
    // The answer is handed on through resolve and reject, never returned
    // from a callback: a promise returned there would be resolved through
    // its "then", which a page can replace.
    return new SafePromise(function (resolve, fail) {
      function failed(e) {
        fail("command channel failed: " + toText(e));
      }
      then(fetch(url, options), function (response) {
        var ok = responseOk(response);
        then(responseText(response), function (text) {
          if (!ok) {
            fail(text);
            return;
          }
          try {
            resolve(text === "" ? null : parse(text));
          } catch (e) {
            failed(e);
          }
        }, failed);
      }, failed);
    });
  }

  // Event name -> (listener id -> handler). The native side sends an event
  // only to pages whose listen call it admitted.
  var listeners = new SafeMap();
  var nextId = 1;

  function forget(event, id) {
    var handlers = mapGet(listeners, event);
    if (handlers === undefined) return;
    mapDelete(handlers, id);
    if (mapSize(handlers) === 0) mapDelete(listeners, event);
  }

  function listen(event, handler) {
    var id = nextId++;
    var name = toText(event);
    var handlers = mapGet(listeners, name);
    if (handlers === undefined) {
      handlers = new SafeMap();
      mapSet(listeners, name, handlers);
    }
    mapSet(handlers, id, handler);
    then(invoke("plugin:event|listen", record(["event", name, "handler", id])), undefined,
      function (e) {
        forget(name, id);
        logError("listen " + name + ": " + e);
      });
    return function unlisten() {
      forget(name, id);
      return then(invoke("plugin:event|unlisten", record(["event", name, "eventId", id])),
                  undefined, function () {});
    };
  }

  // The native side calls this with the payload as JSON text: read with the
  // parser taken above, a member named "__proto__" stays a member.
  function emit(event, payloadText) {
    var handlers = mapGet(listeners, event);
    if (handlers === undefined) return;
    var payload = parse(payloadText);
    // A handler may listen or unlisten; call the ones there are now.
    var now = new SafeMap();
    mapForEach(handlers, function (handler, id) {
      mapSet(now, id, handler);
    });
    mapForEach(now, function (handler, id) {
      try {
        handler({ event: event, id: id, payload: payload });
      } catch (e) {
        logError(e);
      }
    });
  }

  var api = { invoke: invoke, listen: listen };
  Object.defineProperty(api, "__emit", { value: emit });
  Object.defineProperty(window, "__LERIMONT__", {
    value: Object.freeze(api),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
