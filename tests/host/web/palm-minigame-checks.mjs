// A palm resting on the glass in the two mini-games: finger 1 rests on empty space while finger 2
// taps the fruit, or the monkey's load, and it is caught. Called by browser-test.mjs with its
// browser, the page's address and its helpers; a context of its own, with every stage open.
const openStages = { Stage1State: 1, Stage2State: 3, Stage3State: 1, Stage4State: 3 };

// A whole settings text as the game writes it: its header, its lines and the hash of all of it.
function settingsText(values) {
  let body = 'meadow-clinic-settings 1\n';
  for (const [key, value] of Object.entries(values)) body += `${key}=int:${value}\n`;
  let h = 2166136261;
  for (let i = 0; i < body.length; i++) {
    h ^= body.charCodeAt(i) & 0xff;
    h = Math.imul(h, 16777619) >>> 0;
  }
  return `${body}end ${h.toString(16).padStart(8, '0')}\n`;
}

// Waits until `name`'s box is in the window and has stopped moving (the fruit hovering, the swing
// at rest); both come in from outside it, where they wait before they start.
async function steady(page, name, t, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  const inside = ([x, y, w, h]) => x >= 0 && y >= 0 && x + w <= t.W && y + h <= t.H;
  while (Date.now() < end) {
    const now = (await t.inspect(page, name))?.node?.box;
    if (now && last && inside(now) && now.every((v, i) => Math.abs(v - last[i]) < 0.5)) return true;
    last = now;
    await t.sleep(250);
  }
  return false;
}

// The palm rests in the bottom-left corner, clear of the mini-games' bar and buttons, while
// finger 2 taps `name`.
async function palmTap(page, t, name) {
  const palm = [6, t.H - 6, 1];
  const p = await t.nodeCentre(page, name);
  await t.touchPoints(page, 'touchStart', [palm]);
  await t.sleep(100);
  await t.touchPoints(page, 'touchStart', [palm, [p.x, p.y, 2]]);
  await t.sleep(80);
  await t.touchPoints(page, 'touchEnd', [[p.x, p.y, 2]]);
  await t.sleep(100);
  await t.touchPoints(page, 'touchEnd', []);
}

async function openMiniGame(page, t, stage, scene) {
  // The start button grows in with the title; a tap before it is whole is not taken.
  await t.sleep(1500);
  await t.touchNode(page, 'm_pStartItem');
  await t.waitForScene(page, t.scenes.map, 20);
  await t.sleep(1500);
  await t.touchNode(page, `m_pStageItem${stage}`);
  await t.waitForScene(page, scene, 20);
  await page.waitForFunction(() => Module.meadowPage.covering() === '', { timeout: 30000 });
}

export async function palmMiniGameChecks(browser, url, t) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    // The game's own log, for a failure's message: where its touches landed.
    const touches = [];
    page.on('console', (m) => { if (/touch began/.test(m.text())) touches.push(m.text()); });
    // The old bare copy in localStorage counts as the newest save: the stages open with it.
    await page.goto(url, { waitUntil: 'load' });
    await t.waitForScene(page, t.scenes.title, 60);
    await page.evaluate((k, v) => localStorage.setItem(k, v), 'meadow-clinic-settings-pending', settingsText(openStages));
    // The first catch sends the tap hint away for good: off the window in the fruit game,
    // hidden with the swing in the monkey's.
    const hintGone = async () => {
      const hint = (await t.inspect(page, 'm_pTapIt'))?.node;
      return hint && (hint.visible === false || hint.box[0] > t.W);
    };
    const cases = [
      { stage: 2, scene: 'FruitScene', target: 'm_pFruit', what: 'the fruit' },
      { stage: 4, scene: 'MonkeyScene', target: 'm_pMonkey', what: "the monkey's load" },
    ];
    for (const c of cases) {
      await page.goto(`${url}?verbose=1`, { waitUntil: 'load' });
      touches.length = 0;
      const title = await t.waitForScene(page, t.scenes.title, 60);
      if (title.globals[`m_nStage${c.stage}State`] !== openStages[`Stage${c.stage}State`]) {
        t.check(false, `stage ${c.stage} opens from the saved copy (${JSON.stringify(title.globals)})`);
        continue;
      }
      await openMiniGame(page, t, c.stage, c.scene);
      const still = await steady(page, c.target, t, 15);
      await palmTap(page, t, c.target);
      await t.sleep(150);
      const hint = (await t.inspect(page, 'm_pTapIt'))?.node;
      t.check(still && (await hintGone()),
        `in the ${c.scene}, with a palm resting on empty space, a second finger's tap catches ${c.what}${still ? '' : ' (it never came to rest)'} (tap hint ${JSON.stringify(hint?.box)}, shown ${hint?.visible}; ${touches.slice(-3).join(' | ')})`);
    }
  } finally {
    await context.close();
  }
}
