// The desktop client's scripted form (kerno_e2e_client: the real menus, sign-up, lobby and table,
// headless) as a person at the page's table: it signs up, takes a seat at the first table the lobby
// lists and plays with robot play on; it tells what happens as "e2e ..." lines.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';

// The client finds assets/ in its working folder: the tree's own.
const root = new URL('../..', import.meta.url).pathname;

export function startDesktopClient(binary, nickname, webSocketUrl, timeScale) {
  const data = mkdtempSync(join(tmpdir(), 'kerno-desktop-'));
  const child = spawn(binary, ['--data-dir', data, '--nickname', nickname, '--server', webSocketUrl,
                               '--transport', 'ws', '--game', '1', '--role', 'join', '--time-scale', String(timeScale),
                               '--limit', '400'], {cwd: root, stdio: ['ignore', 'pipe', 'pipe']});
  const lines = [];
  const errors = []; // its stderr's last lines, for a failure's message
  createInterface({input: child.stderr}).on('line', line => {
    errors.push(line);
    if (errors.length > 20) errors.shift();
  });
  const waiting = [];
  createInterface({input: child.stdout}).on('line', line => {
    if (!line.startsWith('e2e ')) return;
    lines.push(line.slice(4));
    for (const w of waiting.splice(0)) w();
  });
  child.once('exit', () => { for (const w of waiting.splice(0)) w(); });
  return {
    lines,
    told: () => `desktop client said: ${lines.join(' | ')}; exit ${child.exitCode}; stderr: ${errors.join(' | ')}`,
    // The first line that starts with `word`, or '' once the time is out or the client has ended.
    async await(word, timeoutMs) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const line = lines.find(l => l.startsWith(word));
        if (line) return line;
        if (child.exitCode !== null || Date.now() >= end) return '';
        await new Promise(r => { waiting.push(r); setTimeout(r, 500); });
      }
    },
    close() {
      if (child.exitCode === null) process.kill(child.pid, 'SIGTERM');
      rmSync(data, {recursive: true, force: true});
    },
  };
}
