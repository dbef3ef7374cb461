// The stand-in page's text recognition: pick an image file and see the text the host reads in
// it, line by line, or the host's error. The browser tests drive the same control.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);

  // The file's bytes in standard base64, as the host takes them.
  async function base64Of(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000)
      binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(binary);
  }

  async function recognize() {
    const file = $("ocr-file").files[0];
    if (!file) return;
    const shown = $("ocr-text");
    $("ocr-state").textContent = "Reading " + file.name + "…";
    try {
      const answer = await host.desktop("recognizeText", {
        data: await base64Of(file),
        handwriting: $("ocr-handwriting").checked,
      });
      shown.textContent = answer.text;
      $("ocr-state").textContent = answer.text === "" ? "No text in this image." : "";
    } catch (error) {
      shown.textContent = "";
      $("ocr-state").textContent = error.message;
    }
    shown.dataset.calls = String(Number(shown.dataset.calls) + 1);
  }

  document.addEventListener("DOMContentLoaded", () => {
    $("ocr-file").addEventListener("change", recognize);
  });
})();
