// The framework's page-side interface: window.__LERIMONT__.invoke(cmd, args)
// and window.__LERIMONT__.listen(event, handler). The web process extension
// runs it in every page and frame before any of the page's own scripts, as
// the body of a function whose parameter `channel` is the frame's native
// transport. invoke is that transport's own function: it is bound to this
// frame and this window object, and carries the call to the window with the
// frame's origin as the engine reports it, whatever the page does to its
// globals. No key or secret is ever handed to this script.
"use strict";
if (window.__LERIMONT__) return;
var invoke = channel.invoke;

// Everything used below is taken now, before any page script runs, and
// called so that no property is looked up at call time: a page that later
// replaces a method or puts a getter on a prototype must never be called
// with another caller's arguments or an event's payload. A method is called
// through `uncurry(method)(self, ...args)`: a bound function looks up
// nothing when it runs.
var uncurry = Function.prototype.bind.bind(Function.prototype.call);
var toText = String;
var createObject = Object.create;
var defineProperty = Object.defineProperty;
var freeze = Object.freeze;
var logError = console.error.bind(console);
var SafeMap = Map;
var mapGet = uncurry(Map.prototype.get);
var mapSet = uncurry(Map.prototype.set);
var mapDelete = uncurry(Map.prototype.delete);
var mapForEach = uncurry(Map.prototype.forEach);
var mapSize = uncurry(Object.getOwnPropertyDescriptor(Map.prototype, "size").get);
var then = uncurry(Promise.prototype.then);

// An object without a prototype, with the given members as its own: the
// native side's JSON writer finds no toJSON on a prototype the page owns.
function record(members) {
  var out = createObject(null);
  for (var i = 0; i < members.length; i += 2) out[members[i]] = members[i + 1];
  return out;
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

// The native side calls this with each event for this document, the
// payload read by the engine's own JSON parser (a member named "__proto__"
// stays a member).
function deliver(event, payload) {
  var handlers = mapGet(listeners, event);
  if (handlers === undefined) return;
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
channel.events(deliver);

var api = { invoke: invoke, listen: listen };
defineProperty(window, "__LERIMONT__", {
  value: freeze(api),
  writable: false,
  configurable: false,
  enumerable: false,
});
