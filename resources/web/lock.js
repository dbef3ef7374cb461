// The stand-in page's app-lock control: it shows what "lockGet" answers and changes the lock and
// its delay through "lockSet". The browser tests drive the same control.
"use strict";

(() => {
  const shell = window.quorinShell;
  if (!shell) return;
  const $ = (id) => document.getElementById(id);

  function show(shown) {
    const answer = $("lock-answer");
    answer.textContent = JSON.stringify(shown);
    answer.dataset.calls = String(Number(answer.dataset.calls) + 1);
    if (!shown.answer) return;
    $("lock-on").checked = shown.answer.lock === true;
    $("lock-after").value = String(shown.answer.lockAfter);
  }

  async function call(method, options) {
    try {
      show({ method, answer: await shell.call(method, options) });
    } catch (error) {
      show({ method, error: { code: error.code, message: error.message } });
    }
  }

  $("lock-read").addEventListener("click", () => call("lockGet", {}));
  $("lock-apply").addEventListener("click", () =>
    call("lockSet", { lock: $("lock-on").checked, lockAfter: Number($("lock-after").value) }));
  call("lockGet", {});
})();
