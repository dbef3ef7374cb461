// The page's end of the host bridge, injected into the top frame before the page's own
// scripts. Calls go to the host's relay as "quorin:call" events and come back as
// "quorin:reply" events; large options and large results travel through "app://quorin/_bridge/".
(() => {
  "use strict";
  const boot = "__QUORIN_BOOT__";
  const handler = "quorin";
  const bodyEndpoint = "app://quorin/_bridge/";
  // Options whose JSON text is longer than this are posted ahead of the call.
  const inlineLimit = 200000;
  const pending = new Map();
  const listeners = new Set();
  let lastId = 0;

  window.addEventListener(handler + ":reply", (event) => {
    let answer;
    try {
      answer = JSON.parse(String(event.detail));
    } catch (error) {
      return;
    }
    const resolve = answer && pending.get(answer.id);
    if (!resolve) return;
    pending.delete(answer.id);
    resolve(answer.reply);
  });

  const post = (call) =>
    new Promise((resolve) => {
      const id = ++lastId;
      pending.set(id, resolve);
      window.dispatchEvent(new CustomEvent(handler + ":call", { detail: JSON.stringify({ id, call }) }));
    });

  const newBodyId = () => {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  };

  const failure = (error) => {
    const made = new Error((error && error.message) || "Quorin couldn't answer that call.");
    made.code = (error && error.code) || "io";
    if (error && typeof error.path === "string") made.path = error.path;
    return made;
  };

  async function call(plugin, method, options = {}) {
    const text = JSON.stringify(options);
    let message = { plugin, method, options };
    if (text.length > inlineLimit) {
      const bodyId = newBodyId();
      const posted = await fetch(bodyEndpoint + bodyId, { method: "POST", body: text });
      if (!posted.ok) throw failure({ code: "io", message: await posted.text() });
      message = { plugin, method, bodyId };
    }
    const reply = await post(message);
    if (!reply || reply.ok !== true) throw failure(reply && reply.error);
    if (typeof reply.bodyId === "string") {
      const fetched = await fetch(bodyEndpoint + reply.bodyId);
      if (!fetched.ok) throw failure({ code: "io", message: await fetched.text() });
      return JSON.parse(await fetched.text());
    }
    return JSON.parse(reply.json);
  }

  window.__quorinEmit = (plugin, event, data) => {
    for (const listener of listeners) {
      try {
        listener(plugin, event, data);
      } catch (error) {
        console.error(error);
      }
    }
  };

  window.quorinHost = Object.freeze({
    boot,
    call,
    ping: (echo) => call("QuorinHost", "ping", echo === undefined ? {} : { echo }),
    desktop: (method, options) => call("QuorinDesktop", method, options),
    on(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  });

  /*__QUORIN_CLOUD_KIT__*/
  /*__QUORIN_SHELL_BRIDGE__*/
  /*__QUORIN_EXTRAS__*/
})();
