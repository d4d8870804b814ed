// The desktop bridge and launcher guard. Every window of the shell appends
// this text to its init script, after the lines that set
// window.__OV_PANEL_URL (and, in the main window, window.__OV_BOOT_LANG).
// Two independent parts, run at once in this order; neither lets an error
// reach the page.

// The speech bridge: the panel's pages post "orvel.tts.*" messages to their
// parent frame, which in a top-level window is the window itself. A page that
// gets no answer keeps its own speech output.
(function () {
  "use strict";
  try {
    if (window.__ORVEL_DESKTOP_BRIDGE_INSTALLED__) return;
    window.__ORVEL_DESKTOP_BRIDGE_INSTALLED__ = true;
    window.__ORVEL_DESKTOP__ = true;

    // Written in at build time, in lower case.
    var makerDomain = __ORVEL_MAKER_DOMAIN__;
    var prefix = "orvel.tts.";
    var maxTextUnits = 400;
    var defaultLang = "fa-IR";

    // One probe per page load. While the first one waits for its answer,
    // `available` is still false: a speak or ping in that time is dropped.
    var probed = false;
    var available = false;

    function ignore() {}

    // The command's promise, or null when the page-side interface is missing
    // or the call throws at once. Looked up at every call: the interface
    // may be installed after this script has run.
    function call(cmd, args) {
      try {
        var api = window.__LERIMONT__;
        if (!api || typeof api.invoke !== "function") return null;
        return Promise.resolve(api.invoke(cmd, args));
      } catch (e) {
        return null;
      }
    }

    // Fire and forget, without an unhandled rejection showing up in the page.
    function send(cmd, args) {
      var pending = call(cmd, args);
      if (pending) pending.then(ignore, ignore);
    }

    function probe() {
      if (probed) return Promise.resolve(available);
      probed = true;
      var pending = call("tts_available", {});
      if (!pending) {
        available = false;
        return Promise.resolve(false);
      }
      return pending.then(
        function (answer) {
          available = !!answer;
          return available;
        },
        function () {
          available = false;
          return false;
        }
      );
    }

    // Scheme and port play no part: the panel's frames come from the maker's
    // hosts, and from a local server while it is developed.
    function admitted(origin) {
      if (origin === location.origin) return true;
      var host;
      try {
        host = new URL(origin).hostname;
      } catch (e) {
        return false;
      }
      return (
        host === makerDomain ||
        host.endsWith("." + makerDomain) ||
        host === "localhost" ||
        host === "127.0.0.1"
      );
    }

    // The first 400 UTF-16 code units. A cut through a character drops its
    // first half as well: the command channel's JSON cannot carry half a
    // character, and the whole text would go unspoken.
    function cutText(text) {
      var cut = text.slice(0, maxTextUnits);
      var last = cut.charCodeAt(cut.length - 1);
      if (last >= 0xd800 && last <= 0xdbff) cut = cut.slice(0, -1);
      return cut;
    }

    function speak(data) {
      var text = typeof data.text === "string" ? cutText(data.text).trim() : "";
      if (text === "") return;
      var lang = typeof data.lang === "string" ? data.lang : defaultLang;
      var rate =
        typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : 1.0;
      probe().then(function (yes) {
        if (yes) send("tts_speak", { text: text, lang: lang, rate: rate });
      }, ignore);
    }

    // Silence is the only negative answer: no pong without desktop speech.
    function pong(event) {
      var source = event.source;
      var origin = event.origin;
      probe().then(function (yes) {
        if (!yes) return;
        try {
          (source || window).postMessage(
            { type: "orvel.tts.pong" },
            origin === "null" ? "*" : origin
          );
        } catch (e) {}
      }, ignore);
    }

    window.addEventListener("message", function (event) {
      try {
        var data = event.data;
        if (!data || typeof data.type !== "string" || data.type.indexOf(prefix) !== 0) return;
        if (!admitted(event.origin)) return;
        if (data.type === "orvel.tts.speak") {
          speak(data);
        } else if (data.type === "orvel.tts.stop") {
          if (available) send("tts_stop", {});
        } else if (data.type === "orvel.tts.ping") {
          pong(event);
        }
      } catch (e) {}
    });
  } catch (e) {}
})();

// The launcher guard. At its root and entry paths the panel host shows a
// launcher for all of the maker's panels; pages of other applications on the
// same host can send the window there. The guard sends the top-level page
// back to the start address, at most three times within 15 seconds.
(function () {
  "use strict";
  try {
    if (window.__OV_SCOPE_GUARD__) return;
    window.__OV_SCOPE_GUARD__ = true;

    var signinParams = ["auth", "next", "redirect", "share", "orvel_sso", "signin", "login", "ticket"];
    // The URL parser never yields the empty path for https; it stays in the
    // list for addresses of other schemes.
    var entryPaths = ["", "/", "/index.html", "/index.htm", "/home"];
    var bounceKey = "orvel.scope.bounce";
    var bounceWindowMs = 15000;
    var maxBounces = 3;
    var maxFallbackBounces = 2;

    function sameOrigin(a, b) {
      return a.protocol === b.protocol && a.hostname === b.hostname && a.port === b.port;
    }

    function isEntryPath(path) {
      return entryPaths.indexOf(path) >= 0;
    }

    // A pure function of three address texts: the address to go back to, or
    // the empty text to leave the page alone.
    function scopeTarget(start, here, ref) {
      var startUrl;
      var hereUrl;
      try {
        startUrl = new URL(start);
        hereUrl = new URL(here);
      } catch (e) {
        return "";
      }
      if (!sameOrigin(hereUrl, startUrl)) return "";
      var panel = /^\/app\/([^\/]+)/.exec(startUrl.pathname);
      if (!panel) return "";
      var ownPath = "/app/" + panel[1];
      // A browser shell's panel may show any address.
      if (ownPath === "/app/browser") return "";
      var path = hereUrl.pathname;
      if (path === ownPath || path.indexOf(ownPath + "/") === 0) return "";
      // Sign-in and hand-off addresses find their way back by themselves.
      for (var i = 0; i < signinParams.length; i++) {
        if (hereUrl.searchParams.has(signinParams[i])) return "";
      }
      if (isEntryPath(path)) return startUrl.href;
      // A page reached from the launcher is the launcher's choice, whatever
      // panel it shows; a link between panels carries a panel as referrer.
      if (ref !== "") {
        try {
          var refUrl = new URL(ref);
          if (sameOrigin(refUrl, startUrl) && isEntryPath(refUrl.pathname)) return startUrl.href;
        } catch (e) {}
      }
      return "";
    }

    window.__ovScopeTarget = scopeTarget;

    // Without usable session storage the count travels in the address.
    function bounceByAddress(here, target) {
      try {
        var digits = /[?&]ovb=(\d+)/.exec(here);
        var seen = digits ? parseInt(digits[1], 10) : 0;
        if (seen >= maxFallbackBounces) return;
        var next = new URL(target);
        next.searchParams.set("ovb", String(seen + 1));
        location.replace(next.href);
      } catch (e) {}
    }

    // The guard acts in the main frame only, also where the engine runs init
    // scripts in sub-frames.
    if (window.top !== window) return;
    var start = window.__OV_PANEL_URL;
    if (typeof start !== "string" || start === "") return;
    var here = String(location.href);
    var ref = "";
    try {
      ref = String(document.referrer || "");
    } catch (e) {
      ref = "";
    }
    var target = scopeTarget(start, here, ref);
    if (target === "") return;

    try {
      var now = Date.now();
      var count = 0;
      var stored = window.sessionStorage.getItem(bounceKey);
      if (stored) {
        var record = JSON.parse(stored);
        if (
          record &&
          typeof record === "object" &&
          typeof record.t === "number" &&
          now - record.t < bounceWindowMs &&
          typeof record.n === "number"
        ) {
          count = record.n | 0;
        }
      }
      // When the start address itself leads to the launcher, the window
      // stays there after the third bounce instead of bouncing for ever.
      if (count >= maxBounces) return;
      window.sessionStorage.setItem(bounceKey, JSON.stringify({ n: count + 1, t: now }));
    } catch (e) {
      bounceByAddress(here, target);
      return;
    }
    // A replace: the bounce adds no entry to the window's history.
    location.replace(target);
  } catch (e) {}
})();
