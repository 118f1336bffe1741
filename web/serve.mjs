// A static file server for the web game on localhost, with the compression a real host would use:
// brotli or gzip, as the browser asks, made once per file and kept. No packages, only node's own.
//
//   node web/serve.mjs FOLDER [--port N] [--host ADDRESS]
//
// Also imported by the browser tests and the size bench, which start and stop it themselves.
import { createServer } from "node:http";
import { readdir, readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".css": "text/css; charset=utf-8",
};

// The bytes of a file as served: plain, gzip and brotli, made at the first request.
export async function servedForms(path) {
  const body = await readFile(path);
  return {
    plain: body,
    gzip: gzipSync(body, { level: 9 }),
    br: brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } }),
  };
}

// Starts serving once every file of the folder has its compressed forms, so that the first
// visitor is not timed on the server's compression. `intercept(path, res)`, when given, may answer
// a request itself (the tests' failing network) by returning true.
export async function startServer(folder, { port = 8080, host = "127.0.0.1", intercept = null } = {}) {
  const root = resolve(folder);
  const kept = new Map();  // path -> { mtimeMs, forms }
  for (const name of await readdir(root)) {
    const file = join(root, name);
    const info = await stat(file);
    if (info.isFile()) kept.set(file, { mtimeMs: info.mtimeMs, forms: await servedForms(file) });
  }
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        res.writeHead(405, { Allow: "GET, HEAD" }).end();
        return;
      }
      let path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
      if (intercept && intercept(path, res)) return;
      if (path.endsWith("/")) path += "index.html";
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403).end();
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found: " + path + "\n");
        return;
      }
      let entry = kept.get(file);
      if (!entry || entry.mtimeMs !== info.mtimeMs) {
        entry = { mtimeMs: info.mtimeMs, forms: await servedForms(file) };
        kept.set(file, entry);
      }
      const accepts = String(req.headers["accept-encoding"] || "");
      const encoding = /\bbr\b/.test(accepts) ? "br" : /\bgzip\b/.test(accepts) ? "gzip" : "plain";
      const body = entry.forms[encoding];
      const headers = {
        "Content-Type": TYPES[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
        Vary: "Accept-Encoding",
      };
      if (encoding !== "plain") headers["Content-Encoding"] = encoding;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      res.writeHead(500, { "Content-Type": "text/plain" }).end(String(e) + "\n");
    }
  });
  return new Promise((ready, failed) => {
    server.once("error", failed);
    server.listen(port, host, () => ready(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let folder = null, port = 8080, host = "127.0.0.1";
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--port") port = Number(args[++i]);
    else if (args[i] === "--host") host = args[++i];
    else if (!folder) folder = args[i];
    else { console.error("serve.mjs: unexpected argument " + args[i]); process.exit(2); }
  }
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.mjs FOLDER [--port N] [--host ADDRESS]");
    process.exit(2);
  }
  const info = await stat(folder).catch(() => null);
  if (!info || !info.isDirectory()) {
    console.error("serve.mjs: " + folder + " is not a folder (build it first: bash scripts/web.sh --build-only)");
    process.exit(2);
  }
  startServer(folder, { port, host }).then(
    (server) => console.log("serving " + folder + " on http://localhost:" + server.address().port + "/"),
    (e) => { console.error("serve.mjs: cannot listen on " + host + ":" + port + ": " + e.message); process.exit(1); });
}
