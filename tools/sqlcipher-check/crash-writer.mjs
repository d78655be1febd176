#!/usr/bin/env node
// The writer that the shim kills: opens a rekordbox library (SQLCipher 4, rekordbox's
// passphrase) read-write and runs the given statements in order, each through
// db.exec, printing "done: <statement>" on stderr after each, then closes it.
//
//   LD_PRELOAD=./kill-at-journal.so node crash-writer.mjs <master.db> "<sql>"...
//
// A statement that starts with "PRAGMA" is run with db.pragma. Not run by any test.
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(process.env.SQLCIPHER_CHECK_PREFIX
    ? path.join(path.resolve(process.env.SQLCIPHER_CHECK_PREFIX), 'package.json')
    : import.meta.url);
const Database = require('better-sqlite3-multiple-ciphers');

const kRekordboxPassphrase = '402fd482c38817c35ffa8ffb8c7d93143b749e7d315df7a81732a1ff43608497';
const [file, ...statements] = process.argv.slice(2);
if (!file) {
    process.stderr.write('usage: node crash-writer.mjs <master.db> "<sql>"...\n');
    process.exit(2);
}
const db = new Database(file, { fileMustExist: true });
db.pragma("cipher='sqlcipher'");
db.pragma('legacy=4');
db.pragma(`key='${kRekordboxPassphrase}'`);
for (const sql of statements) {
    if (/^\s*PRAGMA\s/i.test(sql)) {
        const out = db.pragma(sql.replace(/^\s*PRAGMA\s+/i, ''));
        process.stderr.write(`done: ${sql} -> ${JSON.stringify(out)}\n`);
    } else {
        db.exec(sql);
        process.stderr.write(`done: ${sql}\n`);
    }
}
db.close();
process.stderr.write('closed\n');
