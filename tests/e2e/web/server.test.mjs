// The page as nginx serves it with the settings the build made for it
// (scripts/serve-web.sh, ui/backend/web/nginx.conf.in): the folder holds the
// page's files and nothing else, nginx lists no folder and answers nothing
// beside them, compresses the text and the code, keeps the build's code a
// year and asks again for the rest, and sends the page's content policy as a
// header, with frame-ancestors, and the other headers of a deployed page.
//   SORTDEMO_WEB_PAGE=build/web/site node --test server.test.mjs

import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import {request} from 'node:http';
import {join, relative} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {launchChromium, serveSite} from './browser.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
if (!pageFolder)
  throw new Error('set SORTDEMO_WEB_PAGE');
const kTimeout = 10000;

const page = readFileSync(join(pageFolder, 'index.html'), 'utf8');
const build = page.match(/var build = '([0-9a-f]+)'/)[1];
const metaPolicy = page.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
// What the worker keeps for offline use: every file the page asks for.
const workerFiles = JSON.parse(readFileSync(join(pageFolder, 'sw.js'), 'utf8').match(/const FILES = (\[[^\]]*\]);/)[1]);

let server;

before(async () => {
  server = await serveSite(pageFolder);
});

after(async () => {
  await server?.close();
});

// One request as a browser makes it, asking for compression; the response's
// status, headers and body as sent (still compressed).
function get(path, headers = {}) {
  return new Promise((resolve, reject) => {
    request(new URL(path, server.url), {headers: {'Accept-Encoding': 'gzip, deflate, br', ...headers}}, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        body: Buffer.concat(chunks)}));
    }).on('error', reject).end();
  });
}

function filesUnder(folder) {
  return readdirSync(folder, {recursive: true, withFileTypes: true}).filter(entry => entry.isFile())
    .map(entry => relative(folder, join(entry.parentPath ?? entry.path, entry.name))).sort();
}

describe('the page\'s folder', () => {
  it('holds the page\'s files and nothing else: the page, the worker and what the worker keeps', () => {
    const served = workerFiles.map(file => (file === './' ? 'index.html' : file.replace(/\?.*/, '')));
    assert.deepEqual(filesUnder(pageFolder), [...served, 'sw.js'].sort());
  });
});

describe('nginx with the page\'s settings', () => {
  const noCache = 'no-cache';
  const immutable = 'public, max-age=31536000, immutable';
  const files = [
    {path: '/', type: 'text/html; charset=utf-8', cache: noCache, gzip: true},
    {path: `/sortdemo.js?build=${build}`, type: 'text/javascript; charset=utf-8', cache: immutable, gzip: true},
    {path: `/sortdemo.wasm?build=${build}`, type: 'application/wasm', cache: immutable, gzip: true},
    {path: '/sw.js', type: 'text/javascript; charset=utf-8', cache: noCache, gzip: true},
    {path: '/manifest.webmanifest', type: 'application/manifest+json; charset=utf-8', cache: noCache, gzip: true},
    {path: '/icons/192.png', type: 'image/png', cache: noCache, gzip: false},
  ];
  for (const {path, type, cache, gzip} of files) {
    it(`sends ${path} as ${type}, ${gzip ? 'compressed' : 'as it is'}, Cache-Control: ${cache}`, async () => {
      const {status, headers} = await get(path);
      assert.equal(status, 200);
      assert.equal(headers['content-type'], type);
      assert.equal(headers['cache-control'], cache);
      // A validator of time and size would let two builds' files pass for one.
      assert.equal(headers.etag, undefined);
      assert.equal(headers['content-encoding'], gzip ? 'gzip' : undefined);
      // The page's policy, with what a <meta> cannot say.
      assert.equal(headers['content-security-policy'], `${metaPolicy}; frame-ancestors 'none'`);
      assert.equal(headers['x-content-type-options'], 'nosniff');
      assert.equal(headers['referrer-policy'], 'no-referrer');
      assert.equal(headers['x-frame-options'], 'DENY');
      assert.equal(headers['cross-origin-opener-policy'], 'same-origin');
      assert.equal(headers['cross-origin-resource-policy'], 'same-origin');
    });
  }

  it('sends the files\' own bytes, compressed or not', async () => {
    const {gunzipSync} = await import('node:zlib');
    for (const file of ['sortdemo.wasm', 'index.html'])
      assert.ok(gunzipSync((await get(file === 'index.html' ? '/' : `/${file}?build=${build}`)).body)
        .equals(readFileSync(join(pageFolder, file))), file);
  });

  it('sends the page and the worker whole to a browser that asks whether they changed', async () => {
    for (const path of ['/', '/sw.js']) {
      const {headers} = await get(path);
      const again = await get(path, {'If-Modified-Since': headers['last-modified'], 'If-None-Match': '*'});
      assert.equal(again.status, 200, path);
    }
  });

  const refused = ['/icons/', '/index.html.in', '/CMakeCache.txt', '/build.ninja', '/compile_commands.json',
                   '/nginx.conf', '/site.nginx.conf', '/../site.nginx.conf', '/%2e%2e/site.nginx.conf'];
  it(`lists no folder and answers nothing beside the page's files: ${refused.join(' ')}`, async () => {
    for (const path of refused) {
      const {status, body} = await get(path);
      assert.equal(status, 404, path);
      assert.doesNotMatch(body.toString(), /Index of/, path);
    }
  });

  it('refuses to be framed by another page', async () => {
    const chromium = await launchChromium();
    try {
      const tab = await chromium.browser.newPage();
      const refusals = [];
      tab.on('console', message => {
        if (/frame-ancestors/.test(message.text()))
          refusals.push(message.text());
      });
      await tab.setContent(`<iframe src="${server.url}"></iframe>`);
      await tab.waitForFunction(() => true);
      await new Promise(resolve => setTimeout(resolve, 500));
      const frame = tab.frames().find(other => other !== tab.mainFrame());
      assert.equal(await frame.evaluate(() => document.querySelector('.sortdemo-window')).catch(() => null), null,
                   'the page ran in the frame');
      assert.equal(refusals.length, 1, 'chromium says why');
    } finally {
      await chromium.close();
    }
  });
});
