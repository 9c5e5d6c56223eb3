// The grown-ups' gate on the page's title: two touch points held on the two top corners of the
// game's picture for 3 s open the corner, a finger lifted on the way does not, and Ctrl+Shift+G
// held as long opens it too, with the browser's own use of those keys (find the previous match)
// held back by the page. Called by browser-test.mjs on the title, with its page, its helpers and its check();
// leaves the title as it found it.

// A point `inX`, `inY` of the picture's width in from its top left (right: from its top right),
// in page pixels.
async function cornerPoint(page, right, inX, inY, id) {
  const [left, top, width] = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width];
  });
  const x = right ? left + width * (1 - inX) : left + width * inX;
  return [x, top + width * inY, id];
}

async function cornerOpen(page, t) {
  const found = await t.inspect(page, 'm_pGrownUps');
  return Boolean(found?.node?.visible);
}

// The corner closed by its own button, by touch, and the title back.
async function closeCorner(page, t) {
  await t.touchNode(page, 'm_pGrownUpsClose');
  await t.sleep(800);
  return !(await cornerOpen(page, t));
}

export async function gateChecks(page, t) {
  const left = await cornerPoint(page, false, 0.07, 0.07, 11);
  const right = await cornerPoint(page, true, 0.07, 0.07, 12);

  // A finger lifted at half time: the other one alone holds nothing, however long.
  await t.touchPoints(page, 'touchStart', [left]);
  await t.sleep(60);
  await t.touchPoints(page, 'touchStart', [left, right]);
  await t.sleep(1500);
  await t.touchPoints(page, 'touchEnd', [right]);
  await t.sleep(2500);
  const afterLift = await cornerOpen(page, t);
  await t.touchPoints(page, 'touchEnd', []);
  await t.sleep(300);
  t.check(!afterLift, 'the gate stays shut when one of the two corner fingers lifts halfway');

  // Both held: the ring fills, and at 3 s the corner opens.
  await t.touchPoints(page, 'touchStart', [left]);
  await t.sleep(60);
  await t.touchPoints(page, 'touchStart', [left, right]);
  await t.sleep(1500);
  const ring = await t.inspect(page, 'm_pGateRing');
  const early = await cornerOpen(page, t);
  await t.sleep(2000);
  const opened = await cornerOpen(page, t);
  await t.touchPoints(page, 'touchEnd', []);
  await t.sleep(300);
  t.check(Boolean(ring?.node?.visible) && !early && opened,
    `two touch points held on the top corners open the corner at 3 s (ring ${ring?.node?.visible ? 'shown' : 'not shown'} at 1.5 s, ${early ? 'open already' : 'shut'} then, ${opened ? 'open' : 'shut'} at 3.5 s)`);
  if (opened) t.check(await closeCorner(page, t), '...and its close button shuts it');

  // The keys: browsers take Ctrl+Shift+G for finding the previous match, whose bar would take the
  // keys, and the hold with them, from the game. The page's SDL layer holds the browser back from
  // those keys (not from a plain G, which it leaves to typing): a listener of the test's own, the
  // last to see the key, reads that it did.
  await page.evaluate(() => {
    window.meadowGateKeys = [];
    window.addEventListener('keydown', (e) => {
      if (e.code === 'KeyG') window.meadowGateKeys.push(e.defaultPrevented);
    });
  });
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.down('KeyG');
  await t.sleep(1500);
  const keysEarly = await cornerOpen(page, t);
  await t.sleep(2000);
  const keysOpened = await cornerOpen(page, t);
  await page.keyboard.up('KeyG');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  const prevented = await page.evaluate(() => window.meadowGateKeys);
  t.check(!keysEarly && keysOpened && prevented.length > 0 && prevented.every(Boolean),
    `Ctrl+Shift+G held 3 s opens the corner, the browser's find kept from the keys (${keysEarly ? 'open' : 'shut'} at 1.5 s, ${keysOpened ? 'open' : 'shut'} at 3.5 s, held back: ${JSON.stringify(prevented)})`);
  if (keysOpened) t.check(await closeCorner(page, t), '...and its close button shuts it again');

  // A plain G, or Shift+G, is the player's typing and the browser's: left alone.
  await page.keyboard.press('KeyG');
  const plain = await page.evaluate(() => window.meadowGateKeys.at(-1));
  t.check(plain === false, `a G without Ctrl and Shift is left to the browser (${plain})`);
}
