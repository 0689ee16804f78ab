// The web build in a real browser: Debian's Chromium, headless, driven over the DevTools protocol,
// the page served by kerno-server beside its "/WS". The page loads and the menu draws (also in Arabic
// and on a phone-sized screen), a single-mode Tarneeb game plays to game over with the local seat on
// robot play, and the page's console shows no error on the way. Prints the page's timings as JSON
// lines ("perf": …).
//   node tests/web/page.test.mjs PAGE_DIR SERVER [SCREENSHOT_DIR]
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {startGameServer} from './gameServer.mjs';

const [pageDir, serverBinary, shotDir] = process.argv.slice(2);
if (!serverBinary) {
  console.error('usage: node tests/web/page.test.mjs PAGE_DIR SERVER [SCREENSHOT_DIR]');
  process.exit(2);
}
const GameTimeoutMs = 240000;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
}

const served = await startGameServer(serverBinary, pageDir);
const profile = mkdtempSync(join(tmpdir(), 'kerno-chromium-'));
const browser = await puppeteer.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim(),
  headless: true,
  userDataDir: profile,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--autoplay-policy=no-user-gesture-required',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});

// A page at the address with the query, its console errors, failed requests and uncaught exceptions
// collected. The menus share the browser's storage (a second visit remembers the first); each table
// is a first visit of its own, in a context with empty storage.
async function open(query, viewport) {
  const firstVisit = query.includes('single=');
  const page = firstVisit ? await (await browser.createBrowserContext()).newPage() : await browser.newPage();
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  page.on('pageerror', e => errors.push('exception: ' + e.message));
  page.on('requestfailed', r => errors.push('request failed: ' + r.url()));
  page.on('response', r => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
  await page.setViewport(viewport || {width: 1280, height: 720});
  await page.goto(served.url + query, {waitUntil: 'load'});
  return {page, errors};
}

const reported = (page, key) => page.evaluate(k => (window.kerno || {})[k], key);
async function waitFor(page, test, timeout) {
  await page.waitForFunction(test, {timeout, polling: 100});
}

// Distinct colours in a sample of the canvas: a blank or one-colour canvas has very few.
async function colours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('kerno');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) seen.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
    return seen.size;
  });
}

async function shot(page, name) {
  if (shotDir) await page.screenshot({path: join(shotDir, name)});
}

function noErrors(errors, what) {
  check(errors.length === 0, `${what}: no error in the page's console` + (errors.length ? ': ' + errors.join(' | ') : ''));
}

try {
  { // The menu, after the start-up screen: a first visit chooses its language and accepts the terms
    // with the mouse; the page keeps both for the next visits.
    const {page, errors} = await open('');
    await waitFor(page, () => window.kerno.scene === 'Menu', 60000);
    await new Promise(r => setTimeout(r, 1500));
    check(await colours(page) > 40, 'the menu draws');
    console.log(JSON.stringify({perf: 'first frame', ms: Number(await reported(page, 'firstFrameMs'))}));
    await shot(page, 'web-menu-language.png');
    for (const [x, y, what] of [[840, 306, 'English'], [786, 553, 'the terms accepted']]) {
      const before = await page.screenshot({encoding: 'base64'});
      await page.mouse.click(x, y);
      await new Promise(r => setTimeout(r, 1500));
      check(await page.screenshot({encoding: 'base64'}) !== before, `a click on the canvas chooses ${what}`);
    }
    await shot(page, 'web-menu.png');
    noErrors(errors, 'menu');
    await page.close();
  }
  { // The menu in Arabic (the terms were accepted by the visit before).
    const {page, errors} = await open('?lang=AR&scene=Menu');
    await waitFor(page, () => window.kerno.scene === 'Menu', 60000);
    await new Promise(r => setTimeout(r, 1500));
    check(await colours(page) > 40, 'the Arabic menu draws');
    await shot(page, 'web-menu-ar.png');
    noErrors(errors, 'Arabic menu');
    await page.close();
  }
  { // The https form of an invitation opens the page at the room's game in the lobby.
    const {page, errors} = await open('?room=12&mode=1');
    await waitFor(page, () => window.kerno.scene === 'Lobby', 60000).catch(() => {});
    check(await reported(page, 'scene') === 'Lobby', 'an invitation (?room=12&mode=1) opens the lobby');
    noErrors(errors, 'invitation');
    await page.close();
  }
  { // A phone held upright: the table fitted to the narrow screen, touch input.
    const {page, errors} = await open('?single=tarneeb&seed=7&lang=EN',
                                      {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await waitFor(page, () => window.kerno.dealFrames !== undefined, 90000);
    await new Promise(r => setTimeout(r, 3000));
    check(await colours(page) > 40, 'the table draws on a phone-sized screen');
    await shot(page, 'web-phone.png');
    noErrors(errors, 'phone');
    await page.close();
  }
  { // Dealing at the real pace: frame times of the two seconds after the cards are dealt.
    const {page, errors} = await open('?single=tarneeb&seed=7');
    await waitFor(page, () => window.kerno.dealFrames !== undefined, 90000);
    console.log(JSON.stringify({perf: 'frames while dealing (update + drawing)', frames: await reported(page, 'dealFrames')}));
    noErrors(errors, 'dealing');
    await page.close();
  }
  { // A whole game, the robots playing the local seat, twenty frames of play per frame drawn.
    const {page, errors} = await open('?single=tarneeb&autoplay&speed=20&seed=7&lang=EN');
    await waitFor(page, () => window.kerno.dealFrames !== undefined, 90000);
    await new Promise(r => setTimeout(r, 2500));
    await shot(page, 'web-tarneeb.png');
    const started = Date.now();
    await waitFor(page, () => window.kerno.gameOver === '1', GameTimeoutMs).catch(() => {});
    check(await reported(page, 'gameOver') === '1', 'a single-mode Tarneeb game plays to game over');
    console.log(JSON.stringify({perf: 'game to game over at speed 20', seconds: (Date.now() - started) / 1000}));
    await shot(page, 'web-tarneeb-over.png');
    noErrors(errors, 'game');
    await page.close();
  }
} catch (e) {
  check(false, 'the page test ran through: ' + e.message);
} finally {
  await browser.close();
  await served.close();
  rmSync(profile, {recursive: true, force: true});
}
console.log(failures.length ? `${failures.length} check(s) failed` : 'all checks passed');
process.exit(failures.length ? 1 : 0);
