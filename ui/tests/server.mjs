// Serves the screens from ui/ on the loopback interface for the screen tests,
// with the stand-in bridge (palsu/host.js) in place of js/host.js and the
// location-index table of the engine's data folder.

import http from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const DI_SINI = path.dirname(fileURLToPath(import.meta.url));
const UI = path.resolve(DI_SINI, "..");
const DATA = path.resolve(UI, "..", "inti", "data");

const MIME = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".json": "application/json",
  ".jpg": "image/jpeg",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

function berkasUntuk(urlPath) {
  if (urlPath === "/" || urlPath === "") return path.join(UI, "index.html");
  if (urlPath === "/js/host.js") return path.join(DI_SINI, "palsu", "host.js");
  // The stand-in's own modules, by plain name only.
  const palsu = /^\/__palsu\/([a-z-]+\.js)$/.exec(urlPath);
  if (palsu) return path.join(DI_SINI, "palsu", palsu[1]);
  const p = path.resolve(UI, "." + decodeURIComponent(urlPath));
  // Only files under ui/, never the tests themselves.
  if (!p.startsWith(UI + path.sep) || p.startsWith(DI_SINI + path.sep)) return null;
  return p;
}

export function mulaiServer() {
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    try {
      // The location-index table lives inside the building-works price reference.
      if (url.pathname === "/__data/ikk.json") {
        const acuan = JSON.parse(await readFile(path.join(DATA, "acuan-ck.json"), "utf8"));
        res.writeHead(200, { "content-type": MIME[".json"], "cache-control": "no-store" });
        res.end(JSON.stringify(acuan.ikk));
        return;
      }
      // The engine's built-in documents (libraries, reference prices), by plain name only.
      const data = /^\/__data\/([a-z0-9-]+\.json)$/.exec(url.pathname);
      const p = data ? path.join(DATA, data[1]) : berkasUntuk(url.pathname);
      if (!p) throw new Error("ditolak");
      const isi = await readFile(p);
      res.writeHead(200, { "content-type": MIME[path.extname(p)] ?? "application/octet-stream", "cache-control": "no-store" });
      res.end(isi);
    } catch {
      res.writeHead(404, { "content-type": "text/plain" });
      res.end("tidak ada");
    }
  });
  return new Promise((selesai) => {
    server.listen(0, "127.0.0.1", () => selesai({ server, alamat: `http://127.0.0.1:${server.address().port}` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { alamat } = await mulaiServer();
  console.log(alamat);
}
