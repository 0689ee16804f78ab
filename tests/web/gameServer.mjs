// Starts kerno-server for the page's test: a data folder of its own, every port chosen by the system
// on 127.0.0.1, the built page served on its web port beside "/WS". Stopped by its pid with SIGTERM.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';

const root = new URL('../..', import.meta.url).pathname;

// Resolves with {url, log, close()} once the server has told its ports.
export function startGameServer(binary, pageDir) {
  const data = mkdtempSync(join(tmpdir(), 'kerno-server-'));
  const child = spawn(binary, ['--data-dir', data, '--assets-dir', join(root, 'assets'), '--web-root', pageDir,
                               '--host', '127.0.0.1', '--text-port', '0', '--picture-port', '0', '--web-port', '0'],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  const log = [];
  createInterface({input: child.stderr}).on('line', line => log.push(line));
  const close = () => new Promise(done => {
    const finished = () => { rmSync(data, {recursive: true, force: true}); done(); };
    if (child.exitCode !== null) return finished();
    child.once('exit', finished);
    process.kill(child.pid, 'SIGTERM');
  });
  return new Promise((resolve, reject) => {
    child.once('exit', code => reject(new Error(`kerno-server exited (${code}): ${log.slice(-5).join(' | ')}`)));
    createInterface({input: child.stdout}).on('line', line => {
      const port = /web port (\d+)/.exec(line);
      if (port) resolve({url: `http://127.0.0.1:${port[1]}/`, log, close});
    });
  });
}
