// What the web tests and the web benchmark share: a static server for a
// folder on 127.0.0.1 and the machine's chromium, headless, with a profile of
// its own. Both are ended by close(), and by the process's exit if a test
// leaves them behind.

import {spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize, sep} from 'node:path';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.SORTDEMO_CHROMIUM || '/usr/bin/chromium';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', // streaming compilation needs this type
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `folder` on 127.0.0.1 at a free port, without caching, so that each
// load fetches the program anew. Resolves to {url, close, serve}; serve(other)
// serves another folder from then on, as a server does after a new build.
// `scripts`: {path: source} served as script files beside the folder's, as
// files of the page's own origin (the page's service worker fetches them from
// the server, where a test's request interception would not see them).
// `pause`: {after, until}: index.html is sent up to the end of the text
// `after`, and its rest once the promise `until` settles (a slow network).
export function serveFolder(folder, {scripts = {}, pause = null} = {}) {
  let root = normalize(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (Object.hasOwn(scripts, path)) {
      response.writeHead(200, {'Content-Type': contentTypes['.js'], 'Cache-Control': 'no-store'});
      response.end(scripts[path]);
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!(file + sep).startsWith(root + sep) && file !== root) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      if (!statSync(file).isFile())
        throw new Error('not a file');
      body = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': contentTypes[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    const cut = pause && file.endsWith('index.html') ? body.indexOf(pause.after) : -1;
    if (cut < 0) {
      response.end(body);
      return;
    }
    response.write(body.subarray(0, cut + pause.after.length));
    pause.until.then(() => response.end(body.subarray(cut + pause.after.length)));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        serve: other => { root = normalize(other); },
        close: () => new Promise(done => {
          server.closeAllConnections();
          server.close(() => done());
        }),
      });
    });
  });
}

// Chromium headless at 96 dpi, with nothing that reaches for the network;
// `app`: with that page in an app window (display-mode standalone), as an
// installed web app opens.
export async function launchChromium({app} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'sortdemo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    // Our own list: puppeteer's defaults would turn on automation banners and
    // leave out the switches below.
    ignoreDefaultArgs: true,
    args: [
      '--headless',
      '--no-sandbox', // as root, chromium refuses to start with its sandbox
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-default-apps',
      '--disable-extensions',
      '--no-first-run',
      '--no-default-browser-check',
      '--force-device-scale-factor=1',
      // Each new window (each browser context here) otherwise starts a
      // renderer of chromium's own for its address bar's suggestions, which
      // compiles its scripts while the page under test loads and takes the
      // processor from it.
      '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup,PreloadTopChromeWebUI',
      '--window-size=1000,800',
      `--user-data-dir=${profile}`,
      '--remote-debugging-pipe',
      app ? `--app=${app}` : 'about:blank',
    ],
    pipe: true,
    defaultViewport: {width: 1000, height: 800, deviceScaleFactor: 1},
    handleSIGINT: true,
    handleSIGTERM: true,
    handleSIGHUP: true,
  });
  const process_ = browser.process();
  // A crash of the test process must not leave chromium running.
  const onExit = () => {
    if (process_ && process_.exitCode === null)
      process_.kill('SIGKILL');
    rmSync(profile, {recursive: true, force: true});
  };
  process.once('exit', onExit);
  return {
    browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        onExit();
        process.removeListener('exit', onExit);
      }
    },
  };
}

// The version chromium reports, for the reports' headings.
export function chromiumVersion() {
  const result = spawnSync(chromiumPath, ['--version'], {encoding: 'utf8'});
  return (result.stdout || '').trim();
}

// Every `securitypolicyviolation` in the page becomes an error on its
// console, which the tests fail on: the whole web lane runs under the page's
// content policy.
export async function reportPolicyViolations(page) {
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', event => {
      console.error(`content policy violation: ${event.effectiveDirective} refused ${event.blockedURI || 'inline'}`);
    }, true);
  });
}

// A page that a test has rewritten keeps its content policy in force: the
// policy's digests of the inline script and style sheet are taken again.
export function keepPolicy(html) {
  const digest = tag => {
    const inline = html.match(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`));
    return inline ? `'sha256-${createHash('sha256').update(inline[1]).digest('base64')}'` : "'none'";
  };
  const script = digest('script'), style = digest('style');
  return html.replace(/(script-src[^;"]*?)'sha256-[^']*'/, (_, head) => head + script)
    .replace(/(style-src[^;"]*?)'sha256-[^']*'/, (_, head) => head + style);
}
