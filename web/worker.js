// The page's worker: runs the core's keldo_decode and keldo_pack on the files the page posts to it.
// Emscripten's glue comes before this script, in the same text: it defines createKeldo().
'use strict';

const loading = createKeldo();

// Reads at most `limit` bytes of `file`: one byte more than the core accepts is enough for it to
// name the file too big, and a huge file is never read whole.
async function readStart(file, limit) {
  return new Uint8Array(await file.slice(0, limit).arrayBuffer());
}

// Copies `inputs` onto the core's heap beside an output block of `capacity` bytes and a size_t for
// its length, calls `call(...input pointers, output, size pointer)`, and frees it all again.
// Returns the status, and the output's bytes when it is KELDO_OK.
function onHeap(keldo, inputs, capacity, call) {
  const blocks = [];
  const allocate = (size) => {
    const at = keldo._malloc(Math.max(size, 1));
    blocks.push(at);
    return at;
  };
  try {
    const pointers = inputs.map((bytes) => {
      const at = allocate(bytes.length);
      if (at !== 0) {
        keldo.HEAPU8.set(bytes, at);
      }
      return at;
    });
    const output = allocate(capacity);
    const size = allocate(4);
    if (blocks.includes(0)) {
      return { status: keldo._keldo_web_memory_error() };
    }
    const status = call(...pointers, output, size);
    if (status !== 0) {
      return { status };
    }
    // The heap may have grown during the call: its views are taken only now.
    const length = keldo.HEAPU32[size >> 2];
    return { status, bytes: keldo.HEAPU8.slice(output, output + length) };
  } finally {
    blocks.forEach((at) => keldo._free(at));
  }
}

async function decode(keldo, [file]) {
  const capacity = keldo._keldo_web_decoded_capacity();
  const input = await readStart(file, keldo._keldo_web_packed_capacity() + 1);
  return onHeap(keldo, [input], capacity, (inputAt, output, size) =>
    keldo._keldo_decode(inputAt, input.length, output, capacity, size));
}

async function pack(keldo, [originalFile, decodedFile]) {
  const capacity = keldo._keldo_web_packed_capacity();
  const original = await readStart(originalFile, capacity + 1);
  const decoded = await readStart(decodedFile, keldo._keldo_web_decoded_capacity() + 1);
  const result = onHeap(keldo, [original, decoded], capacity, (originalAt, decodedAt, output, size) =>
    keldo._keldo_pack(originalAt, original.length, decodedAt, decoded.length, output, capacity, size));
  if (result.bytes) {
    result.report = keldo.UTF8ToString(keldo._keldo_web_pack_report(decoded.length, result.bytes.length,
      original.length));
  }
  return { ...result, originalSize: original.length, decodedSize: decoded.length };
}

const jobs = { decode, pack };

// A message { id, job: "decode" | "pack", files } gets the answer { id, message, bytes? }, plus the
// sizes read for a pack and, for one that succeeded, keldo-pack's report; "message" is
// keldo_status_message's text.
self.onmessage = async ({ data: { id, job, files } }) => {
  let answer;
  const keldo = await loading;
  try {
    const result = await jobs[job](keldo, files);
    answer = { ...result, message: keldo.UTF8ToString(keldo._keldo_status_message(result.status)) };
  } catch (error) {
    // The tools' own words when a file cannot be read; anything else is the page's fault.
    answer = {
      message: error instanceof DOMException ? keldo.UTF8ToString(keldo._keldo_web_file_read_error())
        : `The page failed: ${error}`,
    };
  }
  self.postMessage({ id, ...answer }, answer.bytes ? [answer.bytes.buffer] : []);
};
