// The stand-in page's sharing and printing control: share a text or a link from where the
// button is, declare what the menus' Share submenu shares, print through the host or with the
// page's own window.print(). The page answers the menus' questions: the text to share, and
// whether it printed itself. A person can try each; the browser tests drive the same controls.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);

  function show(method, shown) {
    const answer = $("share-answer");
    answer.textContent = JSON.stringify({ method, ...shown });
    answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
  }

  async function call(method, options) {
    try {
      show(method, { answer: await host.desktop(method, options) });
    } catch (error) {
      show(method, { error: { code: error.code, message: error.message } });
    }
  }

  function shareFromButton() {
    const box = $("share-send").getBoundingClientRect();
    const options = { title: $("share-title").value, text: $("share-text").value,
                      rect: { x: box.left, y: box.top, width: box.width, height: box.height } };
    if ($("share-url").value) options.url = $("share-url").value;
    if ($("share-file").checked) options.fileName = $("share-title").value || "Untitled";
    call("share", options);
  }

  function declareTarget() {
    const target = { title: $("share-title").value };
    if ($("share-url").value) target.url = $("share-url").value;
    call("setShareTarget", { target });
  }

  // The menus ask for the text to share, and whether the page prints itself.
  host.on((plugin, event, data) => {
    if (plugin !== "QuorinDesktop" || event !== "command" || !data) return;
    let value;
    if (data.type === "share") {
      value = { text: $("share-text").value, title: $("share-title").value };
      if ($("share-url").value) value.url = $("share-url").value;
    } else if (data.type === "print") {
      value = { handled: $("share-print-self").checked };
      if (value.handled) $("share-state").textContent = "The page printed itself.";
    } else {
      return;
    }
    host.desktop("commandDone", { id: data.id, value }).catch(() => {});
  });

  document.addEventListener("DOMContentLoaded", () => {
    $("share-send").addEventListener("click", shareFromButton);
    $("share-target").addEventListener("click", declareTarget);
    $("share-print").addEventListener("click", () => call("print", {}));
    $("share-window-print").addEventListener("click", () => window.print());
  });
})();
