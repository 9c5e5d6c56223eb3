// The page's saves against what breaks them: a damaged or older copy in localStorage beside a
// good save in IndexedDB, and two tabs of the page at once (the second plays on without saving).
// Called by browser-test.mjs with its page, its helpers and its check().
const pendingKey = 'meadow-clinic-settings-pending';

function readSaved(page) {
  return page.evaluate(() => { try { return FS.readFile('/settings/settings', { encoding: 'utf8' }); } catch (e) { return ''; } });
}

// From the title to the rabbit's unfolded menu bar, where the sound switch is. A second tab
// shares the machine with the first one's software WebGL, so its scenes may come slowly.
async function toSoundSwitch(page, t) {
  await t.touchNode(page, 'm_pStartItem');
  await t.waitForScene(page, t.scenes.map, 30);
  await t.sleep(1200);
  await t.touchNode(page, 'm_pStageItem1');
  await t.waitForScene(page, t.scenes.rabbit, 30);
  await t.sleep(2000);
  await t.clickNode(page, 'm_pWelcomeClose');
  await t.sleep(1500);
  await t.clickNode(page, 'm_pSpreadItem');
  await t.sleep(1500);
}

// The page holds a good save with the sound off in IndexedDB and nothing in localStorage.
async function damagedCopies(page, t) {
  const good = await readSaved(page);
  const damaged = good.replace('VoiceState=bool:false', 'VoiceState=bool:true');
  const older = await page.evaluate(() => {
    // A whole text of the sound on, numbered below what IndexedDB has.
    const text = 'meadow-clinic-settings 1\nVoiceState=bool:true\n';
    let h = 2166136261;
    for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
    return text + 'end ' + h.toString(16).padStart(8, '0') + '\n';
  });
  const cases = [
    ['damaged, numbered above IndexedDB', { number: 1e9, text: damaged }],
    ['cut short', { number: 1e9, text: good.slice(0, good.length - 5) }],
    ['whole but older than IndexedDB', { number: 0, text: older }],
    ['not even JSON', '{"number": 9'],
  ];
  for (const [name, copy] of cases) {
    await page.evaluate((k, v) => localStorage.setItem(k, v), pendingKey, typeof copy === 'string' ? copy : JSON.stringify(copy));
    await page.reload({ waitUntil: 'load' });
    const now = await t.waitForScene(page, t.scenes.title, 60);
    const kept = await readSaved(page);
    const left = await page.evaluate((k) => localStorage.getItem(k), pendingKey);
    t.check(now.globals.m_bVoiceOpen === false && kept === good && left === null,
      `a copy in localStorage ${name} is dropped, the good save kept (sound ${now.globals.m_bVoiceOpen}, copy ${left === null ? 'gone' : 'left'})`);
  }
}

// Tab A owns the saves; tab B, opened later, plays with the sound on, which A never sees.
async function twoTabs(page, t) {
  const second = await t.browser.newPage();
  // Its page's own notes (another tab saves) stay off the console, as the game's log does.
  const lines = [];
  second.on('console', (m) => {
    if (!/ is deprecated/.test(m.text())) lines.push(m.text());
  });
  try {
    await second.bringToFront();
    await second.goto(t.url, { waitUntil: 'load' });
    const b = await t.waitForScene(second, t.scenes.title, 60);
    await t.sleep(500);
    const sign = await t.inspect(second, 'm_pNoSaveSign');
    const ownSign = await t.inspect(page, 'm_pNoSaveSign');
    const state = await second.evaluate(() => [Module.meadowPage.shown('elsewhere'), Module.meadowPage.covering()]);
    t.check(b.globals.m_bVoiceOpen === false && sign?.node && !ownSign?.node && state[0] && state[1] === '' && lines.length === 0,
      `a second tab reads the saves and shows the sign over the game it leaves playable, its console quiet (sound ${b.globals.m_bVoiceOpen}, sign ${!!sign?.node}, first tab's sign ${!!ownSign?.node}, state ${state}, console: ${lines.join(' | ') || 'nothing'})`);
    await toSoundSwitch(second, t);
    await t.clickNode(second, 'm_pVoiceItem');
    await t.sleep(500);
    const on = (await t.inspect(second)).globals.m_bVoiceOpen;
    const pending = await second.evaluate((k) => localStorage.getItem(k), pendingKey);
    // A tab behind another gets no animation frames.
    await page.bringToFront();
    await page.reload({ waitUntil: 'load' });
    const a = await t.waitForScene(page, t.scenes.title, 60);
    t.check(on === true && pending === null && a.globals.m_bVoiceOpen === false,
      `the second tab's change stays in it: the first tab reloads with its own save (second tab sound ${on}, first ${a.globals.m_bVoiceOpen})`);
  } finally {
    await second.close();
  }
}

export async function savesChecks(page, t) {
  await damagedCopies(page, t);
  await twoTabs(page, t);
}
