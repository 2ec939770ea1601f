// keldo.html: hands the chosen files to a worker that runs the core, shows its messages and offers
// the file it makes. Everything stays in the browser.
'use strict';

const element = (id) => document.getElementById(id);

// The worker's script is the text of a non-running script element, so the page stays one file.
const source = new Blob([element('worker-source').textContent], { type: 'text/javascript' });
const worker = new Worker(URL.createObjectURL(source));
const waiting = new Map();
let lastId = 0;

function ask(job, files) {
  return new Promise((resolve) => {
    lastId += 1;
    waiting.set(lastId, resolve);
    worker.postMessage({ id: lastId, job, files });
  });
}

worker.onmessage = ({ data }) => {
  waiting.get(data.id)(data);
  waiting.delete(data.id);
};

worker.onerror = (event) => {
  event.preventDefault();
  for (const resolve of waiting.values()) {
    resolve({ message: `The page failed: ${event.message || 'its worker stopped'}` });
  }
  waiting.clear();
};

// One of the page's two tasks: its section, message area and download link, and the number of its
// latest run, so that an answer overtaken by a newer choice of files is dropped.
class Task {
  constructor(name) {
    this.section = element(name);
    this.message = element(`${name}-message`);
    this.download = element(`${name}-download`);
    this.run = 0;
  }

  // Runs `job` on `files`; resolves to the worker's answer, or null if a newer run started meanwhile.
  async start(job, files) {
    this.run += 1;
    const run = this.run;
    this.section.setAttribute('aria-busy', 'true');
    this.message.textContent = 'Working…';
    this.offer(null);
    const answer = await ask(job, files);
    if (run !== this.run) {
      return null;
    }
    this.section.removeAttribute('aria-busy');
    return answer;
  }

  // Shows the download link for `bytes` as `name`, or hides it when `bytes` is null.
  offer(bytes, name) {
    if (this.download.href) {
      URL.revokeObjectURL(this.download.href);
      this.download.removeAttribute('href');
    }
    this.download.hidden = bytes === null;
    if (bytes !== null) {
      this.download.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      this.download.download = name;
      this.download.textContent = `Download ${name} (${bytes.length.toLocaleString('en')} bytes)`;
    }
  }
}

// `name` with `suffix` before its ".elf", or with `suffix` and ".elf" after it when it has none:
// "GAME.ELF" gives "GAME.decoded.ELF", and "SLUS_123.45" gives "SLUS_123.45.decoded.elf".
function derivedName(name, suffix) {
  const match = /^(.+)(\.elf)$/i.exec(name);
  return match ? `${match[1]}${suffix}${match[2]}` : `${name}${suffix}.elf`;
}

const restore = new Task('decode');
const packing = new Task('pack');
const sizes = element('pack-sizes');

element('decode-input').addEventListener('change', async (event) => {
  const [file] = event.target.files;
  if (!file) {
    return;
  }
  const answer = await restore.start('decode', [file]);
  if (answer) {
    restore.message.textContent = answer.message;
    if (answer.bytes) {
      restore.offer(answer.bytes, derivedName(file.name, '.decoded'));
    }
  }
});

// The new size against the original's, on one scale: the longer of the two fills the track.
function showSizes(original, packed) {
  const scale = Math.max(original, packed);
  const percent = (size) => `${((100 * size) / scale).toFixed(2)}%`;
  element('size-original').style.width = percent(original);
  element('size-new').style.width = percent(packed);
  sizes.classList.toggle('too-big', packed > original);
  element('size-ratio').textContent = `${((100 * packed) / original).toFixed(1)}% of the original`;
  sizes.hidden = false;
}

async function pack() {
  const [original] = element('pack-original').files;
  const [decoded] = element('pack-decoded').files;
  if (!original || !decoded) {
    return;
  }
  sizes.hidden = true;
  const answer = await packing.start('pack', [original, decoded]);
  if (!answer) {
    return;
  }
  if (!answer.bytes) {
    packing.message.textContent = answer.message;
    return;
  }
  const packed = answer.bytes.length;
  packing.message.textContent = answer.report + answer.message;
  showSizes(answer.originalSize, packed);
  packing.offer(answer.bytes, derivedName(original.name, '-new'));
}

element('pack-original').addEventListener('change', pack);
element('pack-decoded').addEventListener('change', pack);

// A file dropped on a field is chosen in it; dropped anywhere else, it is ignored rather than opened.
for (const zone of document.querySelectorAll('.drop')) {
  const input = zone.querySelector('input[type=file]');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    if (event.dataTransfer.files.length > 0) {
      input.files = event.dataTransfer.files;
      input.dispatchEvent(new Event('change'));
    }
  });
}
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => event.preventDefault());
