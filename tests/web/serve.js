// Serves a folder on 127.0.0.1, as any static web host would serve the browser release:
//
//   node tests/web/serve.js FOLDER [PORT]      (PORT 0 or none: any free port)
//
// prints the address to open, and serves until stopped. The tests start it through serve().
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves with the listening server and its address; only files inside the folder are served.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file.endsWith(path.sep)) {
      file = path.join(file, 'index.html');
    }
    if (path.relative(root, file).startsWith('..')) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({server, address: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

module.exports = {serve};

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('serve.js: no page to serve in ' + folder + ' (build it with make web)');
    process.exit(1);
  }
  serve(folder, Number(port || 0)).then(({address}) => {
    console.log(`Rubblerun is served at ${address} - open it in a browser; Ctrl+C stops.`);
  }, (error) => {
    console.error('serve.js: ' + error.message);
    process.exit(1);
  });
}
