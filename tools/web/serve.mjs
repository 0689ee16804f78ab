// Serves the built web page (build-web/web) on 127.0.0.1: the right MIME types, gzip when the browser
// takes it, the page itself never cached and its files for an hour. The page's test uses it, where
// no game server is needed; ./run.sh web has kerno-server serve the page beside "/WS".
//   node tools/web/serve.mjs DIR [PORT]    (PORT 0 or absent: one the system chooses)
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {pathToFileURL} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg', '.json': 'application/json',
};

// Resolves with {server, url, close()} once listening.
export function startServer(root, port = 0) {
  const zipped = new Map(); // path -> gzip bytes, made once
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (request.method !== 'GET' && request.method !== 'HEAD' || !(file + sep).startsWith(normalize(root + sep))) {
      response.writeHead(404).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': extname(file) === '.html' ? 'no-cache' : 'public, max-age=3600',
      'Vary': 'Accept-Encoding',
    };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!zipped.has(file)) zipped.set(file, gzipSync(body, {level: 9}));
      body = zipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({server, url, close: () => new Promise(done => server.close(done))});
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: node tools/web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const {url} = await startServer(root, Number(process.argv[3] || 0));
  console.log(`Serving ${root} on ${url}`);
}
