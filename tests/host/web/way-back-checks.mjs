// The way back from a stage whose package keeps failing: its loading picture offers the map, the
// map comes with nothing of the player's progress lost, and once the package arrives the same
// stage opens and plays. Called by browser-test.mjs with its browser, the page's address, the
// scenes' names and its helpers; a context of its own, so that nothing is in the cache.
export async function wayBackChecks(browser, url, t) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    let failing = true;
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (failing && /\/stages\.[0-9a-f]+\.pack$/.test(r.url())) r.abort('internetdisconnected');
      else r.continue();
    });
    await page.goto(url, { waitUntil: 'load' });
    const title = await t.waitForScene(page, t.scenes.title, 60);
    await t.sleep(1000);
    await t.touchNode(page, 'm_pStartItem');
    await t.waitForScene(page, t.scenes.map, 20);
    await page.waitForFunction(() => Module.meadowPage.shown('offline'), { timeout: 10000 });
    await t.sleep(1000);
    await t.touchNode(page, 'm_pStageItem1');
    await t.waitForScene(page, t.scenes.rabbit, 10);
    const offered = await page.waitForFunction(() => Module.meadowPage.covering() === 'loading' && Module.meadowPage.backOffered(),
      { timeout: 10000 }).then(() => true, () => false);
    const box = await page.$eval('#page-state-back', (b) => { const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
    await page.touchscreen.tap(box[0], box[1]);
    const back = await t.waitForScene(page, t.scenes.map, 10).catch(() => null);
    await t.sleep(500);
    const state = await page.evaluate(() => [Module.meadowPage.covering(), Module.meadowPage.backOffered(), Module.meadowPage.shown('offline')]);
    const kept = back && ['m_nStage1State', 'm_nStage2State', 'm_bVoiceOpen'].every((k) => back.globals[k] === title.globals[k]);
    t.check(offered && back && state[0] === '' && !state[1] && state[2] && kept,
      `a stage waiting on a package that keeps failing offers the way back to the map, which comes uncovered with the badge and the progress kept (offered ${offered}, map ${!!back}, state ${state}, progress kept ${kept})`);

    failing = false;
    await t.sleep(1000);
    await t.touchNode(page, 'm_pStageItem1');
    await t.waitForScene(page, t.scenes.rabbit, 10);
    const plays = await page.waitForFunction(() => Module.meadowPage.covering() === '' && FS.analyzePath('/resources/music/stage5back.mp3').exists,
      { timeout: 40000, polling: 200 }).then(() => true, () => false);
    t.check(plays, `...and once the package comes, the same stage opens and plays (${plays})`);
  } finally {
    await context.close();
  }
}
