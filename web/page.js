// SPDX-License-Identifier: MIT
// keldo.html: hands the chosen files to workers that run the core, shows their messages and offers
// the file they make. Everything stays in the browser.
'use strict';

const element = (id) => document.getElementById(id);

// The workers' script is the text of a non-running script element, so the page stays one file.
const workerSource = URL.createObjectURL(new Blob([element('worker-source').textContent], { type: 'text/javascript' }));

// The page's own words, each once; the tools' messages come from the core, through
// keldo_status_message, in the workers.
const WORDS = {
  working: 'Working…',
  cancelled: 'Cancelled',
  pageFailed: (cause) => `The page failed: ${cause}`,
  workerStopped: 'its worker stopped',
  download: (name, size) => `Download ${name} (${size} bytes)`,
  ofOriginal: (share) => `${share} of the original`,
  ofLimit: (share, limit) => `${share} of the game's limit of ${limit} bytes`,
};

// A job that ends sooner than this, in milliseconds, shows neither progress nor a Cancel button,
// which would only flicker.
const MOMENT = 300;

// One of the page's two tasks, with a worker of its own, so that a decode never waits for a pack:
// its section and fields, and the places where it tells how a job went. A new job ends the one
// running, since its result would be replaced anyway, by ending that job's worker.
class Task {
  constructor(name, fieldIds) {
    this.section = element(name);
    this.fields = fieldIds.map(element);
    // The file taken from each field, whose own value is emptied once it is taken (see chosen()), and
    // its size then: the browser may learn a file's size only when first asked, and one removed from
    // the disk by then has none.
    this.files = this.fields.map(() => null);
    this.sizes = this.fields.map(() => 0);
    this.message = element(`${name}-message`);
    this.error = element(`${name}-error`);
    this.progress = element(`${name}-progress`);
    this.cancelButton = element(`${name}-cancel`);
    this.download = element(`${name}-download`);
    this.job = null;
    this.worker = this.startWorker();
    this.cancelButton.addEventListener('click', () => {
      if (this.end()) {
        this.message.textContent = WORDS.cancelled;
        this.fields[0].focus();
      }
    });
  }

  startWorker() {
    const worker = new Worker(workerSource);
    worker.onmessage = ({ data }) => {
      if (worker !== this.worker) {
        return;
      }
      if (data.done) {
        this.settle(data.failure === undefined ? data : { message: WORDS.pageFailed(data.failure), fault: null });
      } else {
        this.showProgress(data.progress);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker === this.worker) {
        this.replaceWorker();
        this.settle({ message: WORDS.pageFailed(event.message || WORDS.workerStopped), fault: null });
      }
    };
    return worker;
  }

  replaceWorker() {
    this.worker.terminate();
    this.worker = this.startWorker();
  }

  // Runs `job` on `files` with `options` after ending the job running, if any, and clearing what the
  // last one showed; resolves to the worker's answer, or to null if the job is ended first.
  run(job, files, options = {}) {
    this.end();
    this.clear();
    this.section.setAttribute('aria-busy', 'true');
    this.message.textContent = WORDS.working;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.progress.hidden = false;
        this.cancelButton.hidden = false;
      }, MOMENT);
      this.job = { resolve, timer };
      this.worker.postMessage({ job, files, sizes: [...this.sizes], options });
    });
  }

  // Ends the running job, if there is one, with its worker; true if there was one.
  end() {
    if (this.job === null) {
      return false;
    }
    this.replaceWorker();
    this.settle(null);
    return true;
  }

  settle(answer) {
    if (this.job === null) {
      return;
    }
    clearTimeout(this.job.timer);
    const { resolve } = this.job;
    this.job = null;
    this.section.removeAttribute('aria-busy');
    this.message.textContent = '';
    this.progress.hidden = true;
    this.cancelButton.hidden = true;
    this.showProgress(null);
    resolve(answer);
  }

  // `percent` of the work done, or null while that is not known.
  showProgress(percent) {
    if (percent === null) {
      this.progress.removeAttribute('aria-valuenow');
    } else {
      this.progress.setAttribute('aria-valuenow', String(percent));
    }
    this.progress.firstElementChild.style.width = `${percent ?? 0}%`;
  }

  // Shows the tools' `message` for a refusal: with the field of the file it is about (`fault`, an
  // index in the task's fields, or null for none), which is marked as wrong and described by it, and by
  // the lines in `alsoDescribing`.
  refuse(message, fault, alsoDescribing = []) {
    const field = fault === null ? undefined : this.fields[fault];
    const place = field ? element(`${field.id}-error`) : this.error;
    place.textContent = message;
    if (field) {
      field.setAttribute('aria-invalid', 'true');
      field.setAttribute('aria-describedby', [place, ...alsoDescribing].map((line) => line.id).join(' '));
    }
  }

  // Removes every message, mark and offer of the last job.
  clear() {
    this.message.textContent = '';
    this.message.classList.remove('warning');
    this.error.textContent = '';
    for (const field of this.fields) {
      element(`${field.id}-error`).textContent = '';
      field.removeAttribute('aria-invalid');
      field.removeAttribute('aria-describedby');
    }
    this.offer(null);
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
      this.download.textContent = WORDS.download(name, bytes.length);
    }
  }
}

// `name` with `suffix` before its ".elf", or with `suffix` and ".elf" after it when it has none:
// "GAME.ELF" gives "GAME.decoded.ELF", and "SLUS_123.45" gives "SLUS_123.45.decoded.elf".
function derivedName(name, suffix) {
  const match = /^(.+)(\.elf)$/i.exec(name);
  return match ? `${match[1]}${suffix}${match[2]}` : `${name}${suffix}.elf`;
}

const decoding = new Task('decode', ['decode-input']);
const packing = new Task('pack', ['pack-original', 'pack-decoded']);
const hint = element('decode-hint');
const sizes = element('pack-sizes');
const sameSize = element('pack-same-size');

// The files chosen in the task's fields, or null, after ending and clearing the last job, while one
// of them is still to be chosen. A field's new choice is taken into the task and the field emptied,
// with the file's name shown beside it instead: the browser tells no change for a choice that equals
// the field's value, so only an empty field starts a job again for the same file, once fixed on disk.
function chosen(task) {
  task.fields.forEach((field, index) => {
    const [file] = field.files;
    if (file) {
      task.files[index] = file;
      task.sizes[index] = file.size;
      element(`${field.id}-name`).textContent = file.name;
      field.value = '';
    }
  });
  if (task.files.some((file) => !file)) {
    task.end();
    task.clear();
    return null;
  }
  return [...task.files];
}

element('decode-input').addEventListener('change', async () => {
  hint.hidden = true;
  const files = chosen(decoding);
  if (!files) {
    return;
  }
  const answer = await decoding.run('decode', files);
  if (!answer) {
    return;
  }
  if (!answer.bytes) {
    hint.textContent = answer.hint || '';
    hint.hidden = !answer.hint;
    decoding.refuse(answer.message, answer.fault, answer.hint ? [hint] : []);
    return;
  }
  decoding.message.textContent = answer.message;
  decoding.offer(answer.bytes, derivedName(files[0].name, '.decoded'));
});

// The new size against the original's, on one scale where the longer of the two fills the track;
// then the new size against the largest file the game takes, on a track that is that limit.
function showSizes(original, packed, limit) {
  const percent = (size, of) => `${((100 * size) / of).toFixed(1)}%`;
  const scale = Math.max(original, packed);
  element('size-original').style.width = percent(original, scale);
  element('size-new').style.width = percent(packed, scale);
  sizes.classList.toggle('too-big', packed > original);
  element('size-ratio').textContent = WORDS.ofOriginal(percent(packed, original));
  element('size-room').style.width = percent(packed, limit);
  element('size-limit').textContent = WORDS.ofLimit(percent(packed, limit), limit);
  sizes.hidden = false;
}

async function pack() {
  sizes.hidden = true;
  const files = chosen(packing);
  if (!files) {
    return;
  }
  const answer = await packing.run('pack', files, { sameSize: sameSize.checked });
  if (!answer) {
    return;
  }
  // keldo-pack's lines as they are, before its message.
  if (!answer.bytes) {
    packing.refuse((answer.report ?? '') + answer.message, answer.fault);
    return;
  }
  // Shown as a warning when they hold its warning of a larger file.
  packing.message.textContent = answer.report + answer.message;
  packing.message.classList.toggle('warning', answer.bytes.length > answer.originalSize);
  // The stream's own length, which the padding of a pack that keeps the original's size does not hide.
  showSizes(answer.originalSize, answer.streamEnd, answer.limit);
  packing.offer(answer.bytes, derivedName(files[0].name, '-new'));
}

element('pack-original').addEventListener('change', pack);
element('pack-decoded').addEventListener('change', pack);
sameSize.addEventListener('change', pack);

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
