// What the web tests and the web benchmark share: the page served by nginx
// as it is deployed (scripts/serve-web.sh), a static server of our own for a
// folder on 127.0.0.1 (for what nginx cannot do: a slow network), and the
// machine's chromium, headless, with a profile of its own. Each is ended by
// close(), and by the process's exit if a test leaves it behind.

import {spawn, spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync, renameSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createServer as createNetServer} from 'node:net';
import {tmpdir} from 'node:os';
import {extname, join, normalize, sep} from 'node:path';
import puppeteer from 'puppeteer-core';

const serveScript = new URL('../../../scripts/serve-web.sh', import.meta.url).pathname;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createNetServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The page folder `folder` (a build's site/, with its nginx settings beside
// it) served by nginx on 127.0.0.1 at a free port, with the settings the
// build made for it. Resolves to {url, close, serve}, as serveFolder's;
// serve(other) serves another build's folder, with its settings, from then
// on (nginx reloads them). `scripts`: {path: source}, script files of the
// page's origin served beside the folder's, which stays as it is.
export async function serveSite(folder, {scripts = {}} = {}) {
  const prefix = mkdtempSync(join(tmpdir(), 'sortdemo-nginx-'));
  let extra = '';
  if (Object.keys(scripts).length) {
    mkdirSync(join(prefix, 'scripts'));
    extra = join(prefix, 'scripts.conf');
    writeFileSync(extra, Object.entries(scripts).map(([path, source], index) => {
      writeFileSync(join(prefix, 'scripts', `${index}.js`), source);
      return `location = ${path} { alias ${join(prefix, 'scripts', `${index}.js`)}; }\n`;
    }).join(''));
  }
  let lastError = '';
  // The port was free a moment ago; another program may take it first.
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    const nginx = spawn('bash', [serveScript, folder, String(port), prefix, extra],
                        {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, SORTDEMO_QUIET: '1'}});
    let log = '';
    nginx.stderr.on('data', chunk => { log += chunk; });
    const exited = new Promise(resolve => nginx.once('exit', code => resolve(code)));
    const url = `http://127.0.0.1:${port}/`;
    let gone = false;
    exited.then(() => { gone = true; });
    let started = false;
    while (!gone && !started) {
      try {
        started = (await fetch(url)).ok;
      } catch {
        // Not listening yet.
      }
      if (!started)
        await new Promise(resolve => setTimeout(resolve, 20));
    }
    if (!started) {
      lastError = log;
      continue;
    }
    const onExit = () => {
      if (nginx.exitCode === null)
        nginx.kill('SIGTERM');
    };
    process.once('exit', onExit);
    // The links that name the root and its settings, replaced at once.
    const link = (target, name) => {
      symlinkSync(target, join(prefix, `${name}.new`));
      renameSync(join(prefix, `${name}.new`), join(prefix, name));
    };
    return {
      url,
      // What nginx said: its warnings and errors.
      log: () => log,
      serve: async other => {
        const page = readFileSync(join(other, 'index.html'));
        link(normalize(other), 'site');
        link(`${normalize(other)}.nginx.conf`, 'site.conf');
        nginx.kill('SIGHUP');
        // Until the new settings' worker answers.
        for (;;) {
          const response = await fetch(url);
          if (Buffer.from(await response.arrayBuffer()).equals(page) &&
              response.headers.get('content-security-policy') ===
                readFileSync(`${normalize(other)}.nginx.conf`, 'utf8').match(/Content-Security-Policy "([^"]*)"/)[1])
            return;
          await new Promise(resolve => setTimeout(resolve, 20));
        }
      },
      close: async () => {
        process.removeListener('exit', onExit);
        if (nginx.exitCode === null) {
          nginx.kill('SIGTERM');
          await exited;
        }
        rmSync(prefix, {recursive: true, force: true});
      },
    };
  }
  rmSync(prefix, {recursive: true, force: true});
  throw new Error(`nginx did not start: ${lastError}`);
}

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
// `isolated`: the pages are cross-origin isolated (COOP and COEP), which
// gives their timings, the paint entries' among them, their full precision
// (chromium floors a paint's time to 4 ms otherwise).
export function serveFolder(folder, {scripts = {}, pause = null, isolated = false} = {}) {
  const isolation = isolated ? {'Cross-Origin-Opener-Policy': 'same-origin',
                                'Cross-Origin-Embedder-Policy': 'require-corp'} : {};
  let root = normalize(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (Object.hasOwn(scripts, path)) {
      response.writeHead(200, {'Content-Type': contentTypes['.js'], 'Cache-Control': 'no-store', ...isolation});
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
      ...isolation,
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

// The switches the tests run chromium with: nothing that reaches for the
// network, 96 dpi, a window of its own size.
export const testSwitches = [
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
];

// Chromium headless, with a profile of its own; `app`: with that page in an
// app window (display-mode standalone), as an installed web app opens. The
// tests' switches (testSwitches) and a 1000 x 800 viewport at 96 dpi unless
// `asUser`: then chromium as a user's browser runs, with no switch a user's
// lacks but headless and, as root, no sandbox (chromium refuses to start
// as root with it), its window at the size headless gives it, and `switches`
// added (to find what one of them does).
export async function launchChromium({app, asUser = false, switches = []} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'sortdemo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    // Our own list: puppeteer's defaults would turn on automation banners and
    // leave out the switches below.
    ignoreDefaultArgs: true,
    args: [
      '--headless',
      ...(asUser && process.getuid?.() !== 0 ? [] : ['--no-sandbox']),
      ...(asUser ? [] : testSwitches),
      ...switches,
      `--user-data-dir=${profile}`,
      '--remote-debugging-pipe',
      app ? `--app=${app}` : 'about:blank',
    ],
    pipe: true,
    defaultViewport: asUser ? null : {width: 1000, height: 800, deviceScaleFactor: 1},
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
