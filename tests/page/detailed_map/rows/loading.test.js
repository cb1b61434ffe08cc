'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { loadRows } = require('./stand_ins');

const window = { setTimeout, queueMicrotask };
const { streamRows } = loadRows(['rows/loading.js'], ['streamRows'], { window, TextDecoder });

// The names of the rows streamRows reads from an answer of `pieces` (byte arrays); null where
// it takes the answer for no file.
function streamed(pieces, { status = 200, type = 'text/plain' } = {}) {
    const body = new ReadableStream({
        start(controller) {
            pieces.forEach((piece) => controller.enqueue(Uint8Array.from(piece)));
            controller.close();
        },
    });
    const headers = { 'Content-Type': type };
    const answer = Promise.resolve(new Response(body, { status, headers }));
    return new Promise((resolve) => {
        streamRows('gpx.txt', answer, null, null, (features) => {
            resolve(features && Array.from(features, (f) => f.tramkel.name));
        });
    });
}

const names = ['M\u00e4rchen', 'Stra\u00dfe \u20ac', 'plain'];
const text = `lat\tlon\tname\r\n${names.map((n, i) => `${i}\t${i}\t${n}\r\n`).join('')}`;

test('a UTF-8 answer in two pieces, split at any byte, gives every row whole', async () => {
    const bytes = [...Buffer.from(text, 'utf8')];
    for (let cut = 0; cut <= bytes.length; ++cut) {
        assert.deepStrictEqual(await streamed([bytes.slice(0, cut), bytes.slice(cut)]), names,
            `cut at ${cut}`);
    }
});

test('the answer is decoded in the charset it names, UTF-8 where it names none or no known one',
    async () => {
        const latin1 = [...Buffer.from('lat\tlon\tname\n1\t2\tM\u00e4rchen\n', 'latin1')];
        const utf8 = [...Buffer.from('lat\tlon\tname\n1\t2\tM\u00e4rchen\n', 'utf8')];
        for (const [type, bytes] of [
            ['text/plain; charset=ISO-8859-1', latin1],
            ['text/plain;charset="windows-1252"', latin1],
            ['text/plain; CHARSET=utf-8', utf8],
            ['text/plain', utf8],
            ['text/plain; charset=no-such-charset', utf8],
        ]) {
            assert.deepStrictEqual(await streamed([bytes], { type }), ['M\u00e4rchen'], type);
        }
    });

test('a refused or empty answer is no file; a header without rows is a file without rows',
    async () => {
        const header = [...Buffer.from('lat\tlon\tname\n')];
        assert.strictEqual(await streamed([header], { status: 404 }), null);
        assert.strictEqual(await streamed([]), null);
        assert.deepStrictEqual(await streamed([header]), []);
        // a last line without its line end is left out, as the text format leaves it
        assert.deepStrictEqual(await streamed([header, [...Buffer.from('1\t2\tcut')]]), []);
    });
