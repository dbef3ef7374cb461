/*
 * Holds one self-contained HTML document whose styles and script are inline, so showing it needs
 * no second request and it fits a policy that allows nothing but inline styles and scripts.
 */
#include "shell/OfflinePage.hpp"

namespace quorin {

const std::string_view offlinePage = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorin</title>
<style>
:root { --bg: #fff; --ink: #18181b; --muted: #56565e; --button: #1f1f22; --button-ink: #fff; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #101011; --ink: #f2f2f3; --muted: #a6a6ae; --button: #f2f2f3; --button-ink: #101011; }
}
html, body { height: 100%; margin: 0; }
body {
  display: flex; align-items: center; justify-content: center;
  background: var(--bg); color: var(--ink);
  font: 14px/1.5 system-ui, -apple-system, sans-serif;
}
main { max-width: 360px; padding: 24px; text-align: center; }
h1 { font-size: 17px; font-weight: 600; margin: 0 0 8px; }
p { color: var(--muted); margin: 0 0 16px; }
button {
  font: inherit; font-weight: 600; border: none; border-radius: 10px; padding: 8px 16px;
  background: var(--button); color: var(--button-ink); cursor: pointer;
}
</style>
</head>
<body>
<main>
<h1>Quorin can't open this page</h1>
<p>Check your internet connection. Notes you wrote on this Mac are safe and sync when Quorin is back online.</p>
<button id="retry" type="button">Try again</button>
</main>
<script>
(function () {
  var target = new URLSearchParams(location.search).get("url") || "";
  function retry() {
    location.href = target.indexOf("app://quorin/") === 0 ? target : "app://quorin/";
  }
  document.getElementById("retry").addEventListener("click", retry);
  window.addEventListener("online", retry);
})();
</script>
</body>
</html>
)html";

} // namespace quorin
