// The stand-in page's assistant panel: pick a provider, keep its key in the keychain, ask, see
// the answer stream in piece by piece, and stop it. A person can watch the gateway work here;
// the browser tests drive the same controls.
"use strict";

(() => {
  const shell = window.quorinShell;
  if (!shell) return;
  const $ = (id) => document.getElementById(id);
  let running = null;
  let asked = 0;

  function showState(text) {
    $("ai-state").textContent = text;
  }

  // Only the pieces of the question being answered are shown.
  shell.on("aiChunk", (data) => {
    if (!data || data.id !== running) return;
    const answer = $("ai-answer");
    answer.textContent += data.text;
    answer.dataset.chunks = String(Number(answer.dataset.chunks) + 1);
  });

  async function showKey() {
    const provider = $("ai-provider").value;
    if (provider === "on-device") return showState("");
    const kept = await shell.call("secretsHas", { name: "ai." + provider });
    showState(kept.value ? "A key is kept for this provider." : "No key is kept for this provider.");
  }

  async function saveKey() {
    const provider = $("ai-provider").value;
    try {
      await shell.call("secretsSet", { name: "ai." + provider, value: $("ai-key").value });
      $("ai-key").value = "";
      await showKey();
    } catch (error) {
      showState(error.message);
    }
  }

  async function ask() {
    const id = "standin-" + String(++asked);
    running = id;
    const answer = $("ai-answer");
    answer.textContent = "";
    answer.dataset.chunks = "0";
    $("ai-cancel").disabled = false;
    showState("Answering…");
    const req = { provider: $("ai-provider").value, messages: [{ role: "user", content: $("ai-question").value }] };
    let result;
    try {
      result = await shell.call("aiGenerate", { id, req });
    } catch (error) {
      result = { text: "", stopReason: "error", error: error.message };
    }
    if (running !== id) return;
    running = null;
    $("ai-cancel").disabled = true;
    showState(result.error ? result.error : result.stopReason === "cancelled" ? "Stopped." : "Done.");
    const shown = $("ai-result");
    shown.textContent = JSON.stringify(result);
    shown.dataset.calls = String(Number(shown.dataset.calls) + 1);
  }

  function cancel() {
    if (running) shell.call("aiCancel", { id: running }).catch(() => {});
  }

  document.addEventListener("DOMContentLoaded", () => {
    $("ai-provider").addEventListener("change", () => showKey().catch((error) => showState(error.message)));
    $("ai-key-save").addEventListener("click", saveKey);
    $("ai-ask").addEventListener("click", ask);
    $("ai-cancel").addEventListener("click", cancel);
    showKey().catch((error) => showState(error.message));
  });
})();
