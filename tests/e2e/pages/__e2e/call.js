// e2eCall(cmd, args): one command through the page-side interface, as
// {ok: true, value} or {ok: false, error} (the error as text), never thrown.
window.e2eCall = async function (cmd, args) {
  try {
    return { ok: true, value: await window.__LERIMONT__.invoke(cmd, args) };
  } catch (e) {
    return { ok: false, error: String(e) };
  }
};
