// SPDX-License-Identifier: MIT
// A worker of the page: runs the core's decode or pack on the files the page posts to it, one job at
// a time; the page ends the worker to end a job. Emscripten's glue comes before this script, in the
// same text: it defines createKeldo().
'use strict';

const loading = createKeldo({ onProgress: (percent) => self.postMessage({ progress: percent }) }).then((keldo) => {
  keldo._keldo_web_warm_up();
  return keldo;
});

// The index in the job's files of the one that could not be read, on the error that says so.
class Unreadable extends Error {
  constructor(index) {
    super('unreadable');
    this.index = index;
  }
}

// Reads at most `limit` bytes of each file: one byte more than the core accepts is enough for it to
// name the file too big, and a huge file is never read whole. A file that gives fewer bytes than its
// size when chosen (one removed from the disk meanwhile may read as empty) cannot be read.
async function readStarts(files, sizes, limits) {
  return Promise.all(files.map(async (file, index) => {
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, limits[index]).arrayBuffer());
    } catch (error) {
      throw error instanceof DOMException ? new Unreadable(index) : error;
    }
    if (bytes.length < Math.min(sizes[index], limits[index])) {
      throw new Unreadable(index);
    }
    return bytes;
  }));
}

// The index in a job's files of the file a keldo_file names, or null for KELDO_NO_FILE.
function fileIndex(keldo, file) {
  return file === keldo._keldo_web_no_file() ? null : file - keldo._keldo_web_first_file();
}

// Copies `inputs` onto the core's heap beside an output block of `capacity` bytes and its results (a
// size_t for its length, a size_t for where a pack's stream ends, a keldo_file for the file at fault),
// calls `call(...input pointers, output, size, streamEnd, fault)`, and frees it all again. Returns the
// status, the index of the file at fault and where the stream ends, the output's bytes when the status
// is KELDO_OK, and what `after(...input pointers)` gives while the inputs are still on the heap.
function onHeap(keldo, inputs, capacity, call, after = () => ({})) {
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
    const streamEnd = allocate(4);
    const fault = allocate(4);
    if (blocks.includes(0)) {
      return { status: keldo._keldo_web_memory_error(), fault: null };
    }
    const status = call(...pointers, output, size, streamEnd, fault);
    // The heap may have grown during the call: its views are taken only now.
    const result = {
      status,
      fault: fileIndex(keldo, keldo.HEAP32[fault >> 2]),
      streamEnd: keldo.HEAPU32[streamEnd >> 2],
      ...after(...pointers),
    };
    if (status === keldo._keldo_web_ok()) {
      result.bytes = keldo.HEAPU8.slice(output, output + keldo.HEAPU32[size >> 2]);
    }
    return result;
  } finally {
    blocks.forEach((at) => keldo._free(at));
  }
}

function decode(keldo, [input]) {
  const capacity = keldo._keldo_web_decoded_capacity();
  const { streamEnd, ...result } = onHeap(keldo, [input], capacity,
    (inputAt, output, size, streamEnd, fault) =>
      keldo._keldo_web_decode(inputAt, input.length, output, capacity, size, fault),
    (inputAt) => ({ hint: keldo.UTF8ToString(keldo._keldo_web_decode_hint(inputAt, input.length)) }));
  return result;
}

function pack(keldo, [original, decoded], { sameSize }) {
  const capacity = keldo._keldo_web_packed_capacity();
  const result = onHeap(keldo, [original, decoded], capacity, (originalAt, decodedAt, output, size, streamEnd, fault) =>
    keldo._keldo_web_pack(originalAt, original.length, decodedAt, decoded.length, output, capacity, size, streamEnd,
      sameSize ? 1 : 0, fault));
  // Words beside the status where keldo-pack has them: the report of a pack, and by how much a
  // stream missed the original's length.
  if (result.bytes || (sameSize && result.streamEnd > original.length)) {
    result.report = keldo.UTF8ToString(keldo._keldo_web_pack_report(decoded.length, result.streamEnd,
      original.length, sameSize ? 1 : 0));
  }
  return { ...result, originalSize: original.length, limit: capacity };
}

const jobs = {
  decode: { run: decode, limits: (keldo) => [keldo._keldo_web_packed_capacity() + 1] },
  pack: {
    run: pack,
    limits: (keldo) => [keldo._keldo_web_packed_capacity() + 1, keldo._keldo_web_decoded_capacity() + 1],
  },
};

// A message { job: "decode" | "pack", files, sizes, options } (`sizes`: each file's size when it was
// chosen) gets progress messages { progress } during a pack, then the answer { message, fault, bytes? }:
// "message" is keldo_status_message's text, "fault" the index in `files` of the file it is about, or
// null. A pack's options are { sameSize }, which keeps the original's length as keldo-pack --same-size
// does. A refused decode adds its "hint" (an empty text when there is none); a pack adds the original's
// size read, the largest size the game takes (limit), where its stream ends (streamEnd: the new file
// without its padding) and keldo-pack's words beside the message (report): when it succeeded, its
// report; when a stream did not fit in the original's length, by how much. When the page itself
// fails, the answer is { failure, fault: null }, with what went wrong, for the page to word.
self.onmessage = async ({ data: { job, files, sizes, options } }) => {
  let answer;
  const keldo = await loading;
  try {
    const inputs = await readStarts(files, sizes, jobs[job].limits(keldo));
    const result = jobs[job].run(keldo, inputs, options);
    answer = { ...result, message: keldo.UTF8ToString(keldo._keldo_status_message(result.status)) };
  } catch (error) {
    // The tools' own words when a file cannot be read; anything else is the page's fault.
    answer = error instanceof Unreadable
      ? { message: keldo.UTF8ToString(keldo._keldo_status_message(keldo._keldo_web_file_read_error())), fault: error.index }
      : { failure: String(error), fault: null };
  }
  self.postMessage({ done: true, ...answer }, answer.bytes ? [answer.bytes.buffer] : []);
};
