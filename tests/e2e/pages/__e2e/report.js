// Test pages tell the test what happened with e2eReport(name, data): a POST
// of {"name": name, ...data} to /__report, by default on the page's own
// server (pass `origin`, e.g. "https://panel.orvel.example", from pages
// whose origin is opaque). The test waits for it with wait_for_report.
window.e2eReport = function (name, data, origin) {
  const body = JSON.stringify(Object.assign({}, data || {}, { name: name }));
  return fetch((origin || "") + "/__report", { method: "POST", body: body, keepalive: true });
};
