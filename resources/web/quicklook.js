// The stand-in page's Quick Look control: files picked here, or the text typed beside them as a
// text file, are shown in a preview through the desktop's "quickLook". The browser tests drive
// the same control.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);

  function base64Of(bytes) {
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000)
      binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(binary);
  }

  async function filesToShow() {
    const picked = [...$("look-files").files];
    if (picked.length === 0)
      return [{ name: $("look-name").value, data: base64Of(new TextEncoder().encode($("look-text").value)) }];
    const files = [];
    for (const file of picked)
      files.push({ name: file.name, data: base64Of(new Uint8Array(await file.arrayBuffer())) });
    return files;
  }

  $("look-show").addEventListener("click", async () => {
    let shown;
    try {
      shown = { method: "quickLook", answer: await host.desktop("quickLook", { files: await filesToShow() }) };
    } catch (error) {
      shown = { method: "quickLook", error: { code: error.code, message: error.message } };
    }
    const answer = $("look-answer");
    answer.textContent = JSON.stringify(shown);
    answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
  });
})();
