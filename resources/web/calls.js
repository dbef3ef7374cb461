// The stand-in page's call recorder: start and stop a recording, watch its level, and play
// what was recorded. The recording's bytes are fetched once from the bridge and decoded here,
// so a person hears the file the host wrote; the browser tests drive the same controls.
"use strict";

(() => {
  const host = window.quorinHost;
  if (!host) return;
  const $ = (id) => document.getElementById(id);
  const bodyEndpoint = "app://quorin/_bridge/";
  let recorded = null;

  function show(shown) {
    const answer = $("call-answer");
    answer.textContent = JSON.stringify(shown);
    answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
  }

  async function run(method, after) {
    let shown;
    try {
      const answer = await host.desktop(method, {});
      shown = { method, answer };
      if (after) Object.assign(shown, await after(answer));
    } catch (error) {
      shown = { method, error: { code: error.code, message: error.message } };
    }
    show(shown);
  }

  // The file's bytes, decoded: what the page will play.
  async function fetchRecording(answer) {
    const fetched = await fetch(bodyEndpoint + answer.file);
    if (!fetched.ok) throw Object.assign(new Error(await fetched.text()), { code: "io" });
    const bytes = await fetched.arrayBuffer();
    const decoded = await new OfflineAudioContext(1, 1, 48000).decodeAudioData(bytes.slice(0));
    recorded = decoded;
    $("call-play").disabled = false;
    $("call-state").textContent = "Recorded " + answer.seconds.toFixed(1) + " s.";
    return { fetched: bytes.byteLength, decoded: decoded.duration };
  }

  function play() {
    if (!recorded) return;
    const context = new AudioContext();
    const source = context.createBufferSource();
    source.buffer = recorded;
    source.connect(context.destination);
    source.start();
  }

  host.on((plugin, event, data) => {
    if (plugin !== "QuorinDesktop") return;
    if (event === "callLevel") {
      const level = $("call-level");
      level.value = Number(data.level) || 0;
      level.dataset.levels = String(Number(level.dataset.levels) + 1);
    } else if (event === "callEnded") {
      $("call-state").textContent = "The recording broke off (" + data.reason + ").";
      $("call-state").dataset.ended = String(data.reason);
    }
  });

  document.addEventListener("DOMContentLoaded", () => {
    $("call-start").addEventListener("click", () =>
      run("callStart", () => {
        $("call-state").textContent = "Recording…";
        return {};
      }));
    $("call-stop").addEventListener("click", () => run("callStop", fetchRecording));
    $("call-play").addEventListener("click", play);
  });
})();
