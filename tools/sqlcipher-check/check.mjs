#!/usr/bin/env node
// By-hand checker: opens a rekordbox library (SQLCipher 4, rekordbox's passphrase)
// read-write in an independent SQLCipher implementation, which plays any hot
// journal or WAL beside it as rekordbox's next start would, and prints
// PRAGMA integrity_check and the result of a select as JSON.
//
//   node check.mjs <master.db> [--rw] [--sql "<select>"]... [--key <passphrase>] [--plain]
//
// Without --rw the library and its -journal/-wal/-shm are copied into a temporary
// folder first (a symbolic link is followed, as SQLite follows it) and the copy is
// opened, so the files given are left as they are. With --rw the library itself is
// opened read-write in place. Not run by any test or by CI.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(process.env.SQLCIPHER_CHECK_PREFIX
    ? path.join(path.resolve(process.env.SQLCIPHER_CHECK_PREFIX), 'package.json')
    : import.meta.url);
const Database = require('better-sqlite3-multiple-ciphers');

const kRekordboxPassphrase = '402fd482c38817c35ffa8ffb8c7d93143b749e7d315df7a81732a1ff43608497';
const kDefaultSql = 'SELECT ID, Title, Rating FROM djmdContent ORDER BY ID';
const kSidecars = ['-journal', '-wal', '-shm'];

function usage(message) {
    process.stderr.write(`${message}\nusage: node check.mjs <master.db> [--rw] [--sql "<select>"]... [--key <passphrase>] [--plain]\n`);
    process.exit(2);
}

function parseArgs(argv) {
    const args = { db: null, rw: false, sql: [], key: kRekordboxPassphrase, plain: false };
    for (let i = 0; i < argv.length; ++i) {
        const a = argv[i];
        if (a === '--rw') args.rw = true;
        else if (a === '--plain') args.plain = true;
        else if (a === '--sql' || a === '--key') {
            if (i + 1 >= argv.length) usage(`${a} needs a value`);
            if (a === '--sql') args.sql.push(argv[++i]); else args.key = argv[++i];
        } else if (a.startsWith('--')) usage(`unknown option ${a}`);
        else if (args.db === null) args.db = a;
        else usage(`unexpected argument ${a}`);
    }
    if (args.db === null) usage('no library given');
    if (args.sql.length === 0) args.sql.push(kDefaultSql);
    return args;
}

function sidecars(dbFile) {
    const found = {};
    for (const suffix of kSidecars) {
        try { found[suffix.slice(1)] = fs.statSync(dbFile + suffix).size; } catch { /* absent */ }
    }
    return found;
}

function copyToTemp(dbFile) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sqlcipher-check-'));
    const copy = path.join(dir, path.basename(dbFile));
    fs.copyFileSync(dbFile, copy);
    for (const suffix of kSidecars) {
        if (fs.existsSync(dbFile + suffix)) fs.copyFileSync(dbFile + suffix, copy + suffix);
    }
    return { dir, copy };
}

function jsonSafe(value) {
    if (typeof value === 'bigint') return value.toString();
    if (Buffer.isBuffer(value)) return { blobBytes: value.length };
    if (Array.isArray(value)) return value.map(jsonSafe);
    if (value && typeof value === 'object') {
        return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, jsonSafe(v)]));
    }
    return value;
}

const args = parseArgs(process.argv.slice(2));
const given = path.resolve(args.db);
let realFile;
try { realFile = fs.realpathSync(given); } catch (e) { usage(`cannot read ${given}: ${e.message}`); }

const report = { db: given, realPath: realFile, mode: args.rw ? 'in-place' : 'copy', sidecarsBefore: sidecars(realFile) };
let temp = null;
let db = null;
let status = 0;
try {
    let target = given;
    if (!args.rw) { temp = copyToTemp(realFile); target = temp.copy; }
    db = new Database(target, { fileMustExist: true });
    if (!args.plain) {
        db.pragma("cipher='sqlcipher'");
        db.pragma('legacy=4');
        db.pragma(`key='${args.key.replace(/'/g, "''")}'`);
    }
    // The first read plays a hot journal back (or recovers the WAL) before it answers.
    report.integrityCheck = db.pragma('integrity_check').map((r) => r.integrity_check);
    report.journalMode = db.pragma('journal_mode', { simple: true });
    report.pageCount = db.pragma('page_count', { simple: true });
    report.userVersion = db.pragma('user_version', { simple: true });
    report.sidecarsAfterOpen = sidecars(args.rw ? realFile : target);
    report.results = args.sql.map((sql) => {
        try { return { sql, rows: jsonSafe(db.prepare(sql).all()) }; }
        catch (e) { status = 1; return { sql, error: e.message }; }
    });
    report.ok = status === 0 && report.integrityCheck.length === 1 && report.integrityCheck[0] === 'ok';
    if (!report.ok) status = 1;
} catch (e) {
    report.ok = false;
    report.error = `${e.code ? e.code + ': ' : ''}${e.message}`;
    status = 1;
} finally {
    if (db) db.close();
    if (temp) fs.rmSync(temp.dir, { recursive: true, force: true });
}
process.stdout.write(JSON.stringify(report, null, 2) + '\n');
process.exit(status);
