// A static server of one folder on 127.0.0.1 only, for scripts/run --web and
// the browser tests: GET and HEAD of the folder's files, nothing else.
//
//   node web/tools/serve.mjs FOLDER [PORT]     prints the address, serves until killed
// or, imported: const { url, close } = await serveFolder(folder, port)

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.json': 'application/json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};

// The file a request path names inside the folder, or null: no path may
// leave the folder.
function fileFor(folder, requestPath) {
    let path;
    try {
        path = decodeURIComponent(requestPath.split('?')[0]);
    } catch {
        return null;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(folder, path));
    if (file !== folder && !file.startsWith(folder + sep)) return null;
    try {
        return statSync(file).isFile() ? file : null;
    } catch {
        return null;
    }
}

export function serveFolder(folder, port = 0) {
    const root = resolve(folder);
    const server = createServer((request, response) => {
        const file = request.method === 'GET' || request.method === 'HEAD' ? fileFor(root, request.url) : null;
        if (file === null) {
            response.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' });
            response.end('not found\n');
            return;
        }
        response.writeHead(200, {
            'content-type': TYPES[extname(file)] ?? 'application/octet-stream',
            'cache-control': 'no-store',
        });
        if (request.method === 'HEAD') response.end();
        else createReadStream(file).pipe(response);
    });
    return new Promise((done, failed) => {
        server.once('error', failed);
        server.listen(port, '127.0.0.1', () => {
            const { port: bound } = server.address();
            done({ url: `http://127.0.0.1:${bound}/`, close: () => new Promise((closed) => server.close(closed)) });
        });
    });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [folder, port] = process.argv.slice(2);
    if (!folder) {
        console.error('usage: node web/tools/serve.mjs FOLDER [PORT]');
        process.exit(2);
    }
    const { url } = await serveFolder(folder, Number(port ?? 0));
    console.log(`Seqwright's page is served at ${url} (Ctrl-C ends it)`);
}
