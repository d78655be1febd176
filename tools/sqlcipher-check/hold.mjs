#!/usr/bin/env node
// A live connection of another program, scripted: opens a rekordbox library
// (SQLCipher 4, rekordbox's passphrase) read-write in the library's own journal
// mode and runs its steps in order, keeping the connection open between them.
//
//   node hold.mjs <master.db> <step>...
//
// Steps: "exec:<sql>" runs a statement (PRAGMA ones through db.pragma),
// "sleep:<ms>" waits, "wait" waits for a line on standard input, "ready"
// prints "ready" on standard output, "close" closes the connection (it is also
// closed after the last step). Each step is logged on stderr. Not run by any
// test or by CI.
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';

const require = createRequire(process.env.SQLCIPHER_CHECK_PREFIX
    ? path.join(path.resolve(process.env.SQLCIPHER_CHECK_PREFIX), 'package.json')
    : import.meta.url);
const Database = require('better-sqlite3-multiple-ciphers');

const kRekordboxPassphrase = '402fd482c38817c35ffa8ffb8c7d93143b749e7d315df7a81732a1ff43608497';
const [file, ...steps] = process.argv.slice(2);
if (!file) {
    process.stderr.write('usage: node hold.mjs <master.db> <step>...\n');
    process.exit(2);
}
const lines = readline.createInterface({ input: process.stdin })[Symbol.asyncIterator]();
let db = new Database(file, { fileMustExist: true, timeout: 5000 });
db.pragma("cipher='sqlcipher'");
db.pragma('legacy=4');
db.pragma(`key='${kRekordboxPassphrase}'`);
for (const step of steps) {
    const [kind, ...rest] = step.split(':');
    const arg = rest.join(':');
    if (kind === 'exec') {
        try {
            const out = /^\s*PRAGMA\s/i.test(arg) ? db.pragma(arg.replace(/^\s*PRAGMA\s+/i, '')) : db.exec(arg);
            process.stderr.write(`done: ${arg}${/^\s*PRAGMA/i.test(arg) ? ' -> ' + JSON.stringify(out) : ''}\n`);
        } catch (e) {
            process.stderr.write(`failed: ${arg}: ${e.message}\n`);
            process.exitCode = 1;
        }
    } else if (kind === 'sleep') {
        await new Promise((r) => setTimeout(r, Number(arg)));
    } else if (kind === 'wait') {
        await lines.next();
    } else if (kind === 'ready') {
        process.stdout.write('ready\n');
    } else if (kind === 'exit') {
        process.stderr.write('exit without closing\n');
        process.exit(0);
    } else if (kind === 'close') {
        db.close();
        db = null;
        process.stderr.write('closed\n');
    } else {
        process.stderr.write(`unknown step ${step}\n`);
        process.exit(2);
    }
}
if (db) db.close();
process.exit();
