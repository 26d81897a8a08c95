// The shift board's page: asks for /data.json every refresh interval and
// draws the floor from it. Every text that comes from the database is set as
// text (textContent), never as markup. Nothing is loaded from elsewhere.
'use strict';

(function () {
  const SVG = 'http://www.w3.org/2000/svg';
  const texts = JSON.parse(document.getElementById('texts').textContent);
  const floorScreen = new URLSearchParams(window.location.search).get('screen') === 'floor';
  if (floorScreen) document.body.classList.add('floor-screen');

  let shown = null;       // the newest data with figures
  let sectionIndex = 0;   // the big screen's section
  let rotation = null;
  let changedAt = 0;      // when the data's time last moved (the page's clock)

  // ---- small builders

  function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function fill(text, arg) {
    return arg === undefined ? text : text.split('%1').join(String(arg));
  }

  // A text of the page: the Korean line and the second line.
  function caption(key, arg, className) {
    const t = texts[key] || { ko: key, second: '' };
    const box = el('span', className || 'caption');
    box.appendChild(el('span', 'ko', fill(t.ko, arg)));
    if (t.second) box.appendChild(el('span', 'second', fill(t.second, arg)));
    return box;
  }

  function kg(value) {
    return Number(value || 0).toFixed(1);
  }

  function clock(stamp) {
    return stamp ? stamp.slice(11, 19) : '';
  }

  function clear(node) {
    while (node.firstChild) node.removeChild(node.firstChild);
  }

  // ---- parts of the page

  function header(data) {
    const title = document.getElementById('title');
    clear(title);
    title.appendChild(caption('title'));
    const shift = document.getElementById('shift');
    clear(shift);
    if (data.shift) {
      shift.appendChild(el('span', 'date', data.shift.date));
      shift.appendChild(caption('shift.' + data.shift.code, undefined, 'inline'));
    }
  }

  function status(dataTime, stale) {
    const box = document.getElementById('status');
    clear(box);
    box.classList.toggle('stale', stale);
    if (stale) box.appendChild(dataTime ? caption('noDataSince', dataTime) : caption('noData'));
    else if (dataTime) box.appendChild(caption('updated', clock(dataTime)));
  }

  // Rolls and kilograms of this shift against the previous shift at the same
  // time into it.
  function figure(labelKey, t) {
    const box = el('div', 'figure');
    box.appendChild(el('div', 'label')).appendChild(caption(labelKey));
    const rollsWord = texts.rolls ? texts.rolls.ko : '';
    const v = el('div', 'value');
    v.appendChild(el('span', 'kg', kg(t.kg)));
    v.appendChild(el('small', null, 'kg'));
    v.appendChild(document.createTextNode(' '));
    v.appendChild(el('span', 'rolls', String(t.rolls)));
    v.appendChild(el('small', null, rollsWord));
    box.appendChild(v);
    const versus = el('div', 'versus');
    versus.appendChild(caption('previousSameTime', undefined, 'inline'));
    versus.appendChild(document.createTextNode(': '));
    versus.appendChild(el('span', 'previous-kg', kg(t.previousKg)));
    versus.appendChild(document.createTextNode(' kg · '));
    versus.appendChild(el('span', 'previous-rolls', String(t.previousRolls)));
    versus.appendChild(document.createTextNode(' ' + rollsWord + ' '));
    const diff = t.kg - t.previousKg;
    if (diff !== 0) versus.appendChild(el('span', diff > 0 ? 'up' : 'down', diff > 0 ? '▲' : '▼'));
    box.appendChild(versus);
    return box;
  }

  function floorBand(data) {
    const band = document.getElementById('floor');
    clear(band);
    if (data.floor) band.appendChild(figure('floor', data.floor));
  }

  function legend(data) {
    const box = document.getElementById('legend');
    clear(box);
    const key = (swatchClass, colour, captionNode) => {
      const k = el('span', 'key');
      const s = el('span', 'swatch ' + swatchClass);
      if (colour) s.style.background = colour;
      k.appendChild(s);
      k.appendChild(captionNode);
      box.appendChild(k);
    };
    if (data.idleMinutes) {
      key('amber', null, caption('idleAmber', data.idleMinutes, 'inline'));
      key('red', null, caption('idleAmber', 2 * data.idleMinutes, 'inline'));
    }
    if (!data.colours) return;
    key('', data.colours.open, caption('progressOpen', undefined, 'inline'));
    key('', data.colours.reached, caption('progressReached', undefined, 'inline'));
    key('', data.colours.over, caption('progressOver', undefined, 'inline'));
  }

  // Kilograms per hour of the shift: the previous shift's bar behind this one's.
  function chart(section, data) {
    const box = el('div', 'chart');
    const cap = el('div', 'caption');
    cap.appendChild(caption('perHour'));
    const now = el('span');
    now.appendChild(el('span', 'dot current'));
    now.appendChild(caption('thisShift', undefined, 'inline'));
    const before = el('span');
    before.appendChild(el('span', 'dot previous'));
    before.appendChild(caption('previousShift', undefined, 'inline'));
    cap.appendChild(now);
    cap.appendChild(before);
    box.appendChild(cap);

    const width = floorScreen ? 420 : 330;
    const height = floorScreen ? 140 : 110;
    const left = floorScreen ? 44 : 30;
    const bottom = floorScreen ? 24 : 16;
    const hours = section.hourly.length;
    const top = Math.max(1, ...section.hourly, ...section.previousHourly);
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
    svg.setAttribute('role', 'img');
    const slot = (width - left) / hours;
    const plot = height - bottom - 4;
    const startHour = data.shift ? Number(data.shift.start.slice(11, 13)) : 0;
    for (let h = 0; h < hours; h++) {
      const x = left + h * slot;
      const bar = (value, offset, cls) => {
        const r = document.createElementNS(SVG, 'rect');
        const hgt = Math.round(plot * value / top);
        r.setAttribute('x', (x + offset).toFixed(1));
        r.setAttribute('y', String(4 + plot - hgt));
        r.setAttribute('width', (slot * 0.4).toFixed(1));
        r.setAttribute('height', String(hgt));
        r.setAttribute('class', cls);
        const tip = document.createElementNS(SVG, 'title');
        tip.textContent = kg(value) + ' kg';
        r.appendChild(tip);
        svg.appendChild(r);
      };
      bar(section.previousHourly[h], slot * 0.1, 'bar previous');
      bar(section.hourly[h], slot * 0.5, 'bar');
      const label = document.createElementNS(SVG, 'text');
      label.setAttribute('x', (x + slot / 2).toFixed(1));
      label.setAttribute('y', String(height - 4));
      label.setAttribute('text-anchor', 'middle');
      label.setAttribute('class', 'axis');
      label.textContent = String((startHour + h) % 24).padStart(2, '0');
      svg.appendChild(label);
    }
    const scale = document.createElementNS(SVG, 'text');
    scale.setAttribute('x', String(left - 4));
    scale.setAttribute('y', '14');
    scale.setAttribute('text-anchor', 'end');
    scale.setAttribute('class', 'scale');
    scale.textContent = String(Math.round(top));
    svg.appendChild(scale);
    box.appendChild(svg);
    return box;
  }

  function tile(machine, data) {
    const t = el('div', 'tile ' + machine.idle);
    t.dataset.machine = machine.code;
    const head = el('div', 'row');
    head.appendChild(el('span', 'name', machine.name));
    const idle = el('span', 'idle');
    if (machine.lastRoll) idle.appendChild(caption('minutesAgo', machine.idleMinutes, 'inline'));
    else idle.appendChild(caption('noRoll', undefined, 'inline'));
    head.appendChild(idle);
    t.appendChild(head);

    const order = el('div', 'order');
    if (machine.order) order.textContent = [machine.order.style, machine.order.colour].filter(Boolean).join(' · ');
    else order.appendChild(caption('noOrder', undefined, 'inline'));
    t.appendChild(order);

    const made = el('div', 'made');
    made.appendChild(el('span', 'rolls', String(machine.rolls)));
    made.appendChild(el('small', null, ' ' + (texts.rolls ? texts.rolls.ko : '') + '  '));
    made.appendChild(el('span', 'kg', kg(machine.kg)));
    made.appendChild(el('small', null, ' kg'));
    t.appendChild(made);

    const o = machine.order;
    if (o && o.progress !== 'unknown') {
      const bar = el('div', 'progress');
      const f = el('div', 'fill');
      f.style.width = Math.min(100, o.orderedKg > 0 ? 100 * o.producedKg / o.orderedKg : 0).toFixed(1) + '%';
      f.style.background = data.colours[o.progress];
      bar.appendChild(f);
      t.appendChild(bar);
      const ordered = el('div', 'ordered ' + o.progress, kg(o.producedKg) + ' / ' + kg(o.orderedKg) + ' kg');
      ordered.style.color = o.progress === 'open' ? '' : data.colours[o.progress];
      t.appendChild(ordered);
    }
    return t;
  }

  function sectionBlock(section, data, pager) {
    const block = el('section', 'section');
    block.dataset.section = section.code;
    const head = el('div', 'section-head');
    const name = el('h2', null, section.name);
    if (pager) name.appendChild(el('div', 'pager', pager));
    head.appendChild(name);
    const t = el('div', 'totals');
    t.appendChild(figure('thisShift', section));
    // The big screen has no room for a floor band of its own.
    if (floorScreen && data.floor) t.appendChild(figure('floor', data.floor));
    head.appendChild(t);
    head.appendChild(chart(section, data));
    block.appendChild(head);
    const grid = el('div', 'tiles');
    for (const m of section.machines) grid.appendChild(tile(m, data));
    block.appendChild(grid);
    return block;
  }

  function workersTable(data) {
    const box = document.getElementById('workers');
    clear(box);
    if (!data.workers.length) return;
    const h = el('h2');
    h.appendChild(caption('perWorker', undefined, 'inline'));
    box.appendChild(h);
    const columns = el('div', 'columns');
    const perColumn = Math.ceil(data.workers.length / 3);
    for (let c = 0; c < data.workers.length; c += perColumn) {
      const table = el('table');
      const head = el('tr');
      const who = el('th');
      who.appendChild(caption('worker', undefined, 'inline'));
      head.appendChild(who);
      const rolls = el('th');
      rolls.appendChild(caption('rolls', undefined, 'inline'));
      head.appendChild(rolls);
      head.appendChild(el('th', null, 'kg'));
      table.appendChild(head);
      for (const w of data.workers.slice(c, c + perColumn)) {
        const row = el('tr', 'worker');
        row.appendChild(el('td', 'name', w.name));
        row.appendChild(el('td', 'rolls', String(w.rolls)));
        row.appendChild(el('td', 'kg', kg(w.kg)));
        table.appendChild(row);
      }
      columns.appendChild(table);
    }
    box.appendChild(columns);
  }

  // The big screen shows every tile of a section at once: the number of
  // columns is the one that lets the tiles' text be largest in the free
  // height (a tile holds about 8 lines of its text size and is 10.5 wide).
  function fitTiles(grid, count) {
    if (!grid || count === 0) return;
    const width = grid.clientWidth;
    const height = window.innerHeight - grid.getBoundingClientRect().top - 24;
    if (width <= 0 || height <= 0) return;
    const gap = 12;
    let best = null;
    for (let cols = 1; cols <= count; cols++) {
      const rows = Math.ceil(count / cols);
      const w = (width - gap * (cols - 1)) / cols;
      const h = (height - gap * (rows - 1)) / rows;
      const font = Math.min(w / 10.5, h / 8);
      if (!best || font > best.font) best = { cols: cols, h: h, font: font };
    }
    grid.style.gridTemplateColumns = 'repeat(' + best.cols + ', 1fr)';
    grid.style.gridAutoRows = Math.floor(best.h) + 'px';
    grid.style.fontSize = Math.max(10, Math.min(40, best.font)).toFixed(1) + 'px';
  }

  function fitShownTiles() {
    if (!floorScreen || !shown || !shown.sections.length) return;
    fitTiles(document.querySelector('#sections .tiles'), shown.sections[sectionIndex].machines.length);
  }

  function sections(data) {
    const main = document.getElementById('sections');
    clear(main);
    if (!data.sections.length) {
      main.appendChild(el('div', 'empty')).appendChild(caption('noData'));
      return;
    }
    if (floorScreen) {
      sectionIndex %= data.sections.length;
      const pager = (sectionIndex + 1) + ' / ' + data.sections.length;
      const section = data.sections[sectionIndex];
      main.appendChild(sectionBlock(section, data, pager));
      fitTiles(main.querySelector('.tiles'), section.machines.length);
      // Once more when the page is laid out with its fonts.
      window.requestAnimationFrame(fitShownTiles);
    } else {
      for (const s of data.sections) main.appendChild(sectionBlock(s, data));
    }
  }

  function render(data) {
    header(data);
    floorBand(data);
    legend(data);
    sections(data);
    if (!floorScreen) workersTable(data);
  }

  // ---- the big screen turns through the sections by itself

  function rotate(data) {
    if (!floorScreen || rotation) return;
    rotation = window.setInterval(() => {
      if (!shown || !shown.sections.length) return;
      sectionIndex = (sectionIndex + 1) % shown.sections.length;
      sections(shown);
    }, Math.max(3, data.rotateSeconds || 20) * 1000);
  }

  // ---- data

  async function poll() {
    let seconds = shown ? shown.refreshSeconds : 15;
    try {
      const answer = await window.fetch('/data.json', { cache: 'no-cache' });
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      const data = await answer.json();
      seconds = data.refreshSeconds || seconds;
      if (data.dataTime) {
        if (!shown || shown.dataTime !== data.dataTime) changedAt = performance.now();
        shown = data;
        render(data);
        rotate(data);
      } else if (!shown) {
        render(data);
      }
      // Data whose time has not moved for three intervals is no longer
      // current, whatever it says: the board has stopped reading.
      const still = shown && performance.now() - changedAt > 3 * seconds * 1000;
      status(data.dataTime || (shown && shown.dataTime), !data.current || still);
    } catch (e) {
      // The server cannot be reached: keep what is shown, say since when.
      status(shown ? shown.dataTime : null, true);
    }
    document.body.dataset.polls = String(Number(document.body.dataset.polls || 0) + 1);
    window.setTimeout(poll, Math.max(1, seconds) * 1000);
  }

  window.addEventListener('resize', fitShownTiles);
  poll();
})();
