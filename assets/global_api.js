// The framework's page-side interface: window.__LERIMONT__.invoke(cmd, args)
// and window.__LERIMONT__.listen(event, handler). The web process extension
// runs it in every page and frame before any of the page's own scripts, as
// the body of a function whose parameter `channel` is the frame's native
// transport. invoke is that transport's own function: it is bound to this
// frame and this window object, and it carries the call to the window with
// the frame's origin as the engine reports it, whatever the page does to its
// globals. No key or secret is ever handed to this script.
"use strict";
if (window.__LERIMONT__) return;
var invoke = channel.invoke;
// Taken before any page script runs, so that a page replacing them later
// never sees another caller's handlers or events.
var SafeMap = Map;
var mapGet = Map.prototype.get;
var mapHas = Map.prototype.has;
var mapSet = Map.prototype.set;
var mapDelete = Map.prototype.delete;
var mapForEach = Map.prototype.forEach;
var mapSize = Object.getOwnPropertyDescriptor(Map.prototype, "size").get;
var apply = Reflect.apply;
var toText = String;
var logError = console.error;
var promiseCatch = Promise.prototype.catch;

function callMethod(method, self, args) {
  return apply(method, self, args);
}

// Event name -> (listener id -> handler). The native side sends an event
// only to pages whose listen call it admitted.
var listeners = new SafeMap();
var nextId = 1;

function forget(event, id) {
  var handlers = callMethod(mapGet, listeners, [event]);
  if (!handlers) return;
  callMethod(mapDelete, handlers, [id]);
  if (callMethod(mapSize, handlers, []) === 0) callMethod(mapDelete, listeners, [event]);
}

function listen(event, handler) {
  var id = nextId++;
  var name = toText(event);
  if (!callMethod(mapHas, listeners, [name])) callMethod(mapSet, listeners, [name, new SafeMap()]);
  callMethod(mapSet, callMethod(mapGet, listeners, [name]), [id, handler]);
  callMethod(promiseCatch, invoke("plugin:event|listen", { event: name, handler: id }), [
    function (e) {
      forget(name, id);
      callMethod(logError, console, ["listen " + name + ": " + e]);
    },
  ]);
  return function unlisten() {
    forget(name, id);
    return callMethod(promiseCatch, invoke("plugin:event|unlisten", { event: name, eventId: id }), [
      function () {},
    ]);
  };
}

// The native side calls it with each event for this document. A handler
// may add or remove listeners: the map's own iteration allows that.
function deliver(event, payload) {
  var handlers = callMethod(mapGet, listeners, [event]);
  if (!handlers) return;
  callMethod(mapForEach, handlers, [
    function (handler, id) {
      try {
        handler({ event: event, id: id, payload: payload });
      } catch (e) {
        callMethod(logError, console, [e]);
      }
    },
  ]);
}
channel.events(deliver);

var api = Object.create(null);
Object.defineProperty(api, "invoke", { value: invoke, enumerable: true });
Object.defineProperty(api, "listen", { value: listen, enumerable: true });
Object.defineProperty(window, "__LERIMONT__", {
  value: Object.freeze(api),
  writable: false,
  configurable: false,
  enumerable: false,
});
