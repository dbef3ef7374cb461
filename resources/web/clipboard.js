// The stand-in page's clipboard control: copy the typed text (and, when asked, a small drawn
// picture) through "clipboardWrite", read the clipboard back through "clipboardRead", and
// paste into the box below through "clipboardPaste". The browser tests drive the same control.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);

  // A 2×2 red square, as PNG in base64.
  function drawnPicture() {
    const canvas = document.createElement("canvas");
    canvas.width = 2;
    canvas.height = 2;
    const context = canvas.getContext("2d");
    context.fillStyle = "#ff0000";
    context.fillRect(0, 0, 2, 2);
    return canvas.toDataURL("image/png").slice("data:image/png;base64,".length);
  }

  async function show(method, run) {
    let shown;
    try {
      shown = { method, answer: await run() };
    } catch (error) {
      shown = { method, error: { code: error.code, message: error.message } };
    }
    const answer = $("clip-answer");
    answer.textContent = JSON.stringify(shown);
    answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
  }

  $("clip-copy").addEventListener("click", () =>
    show("clipboardWrite", () => {
      const options = { text: $("clip-text").value };
      if ($("clip-with-picture").checked) options.image = drawnPicture();
      return host.desktop("clipboardWrite", options);
    }),
  );
  $("clip-read").addEventListener("click", () =>
    show("clipboardRead", () => host.desktop("clipboardRead")),
  );
  // The box takes the page's focus first, so that what is pasted lands in it.
  $("clip-paste").addEventListener("click", () =>
    show("clipboardPaste", () => {
      $("clip-target").focus();
      return host.desktop("clipboardPaste");
    }),
  );
})();
