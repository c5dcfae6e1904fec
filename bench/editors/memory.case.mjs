// Memory of the pages in Chromium: a browser of its own opens the program, waits on the
// home page (the reference), opens every page of the sidebar once as a user would, then
// goes back home. Figures: PSS of the browser and all its processes, and the page's and
// its workers' JavaScript heaps after a collection (PSS is read without forcing one, as
// in the window).
import { readFileSync, readdirSync } from "node:fs";
import { chromium as playwright } from "./documents.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The process and all its descendants. */
function tree(root) {
  const children = new Map();
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(pid)]);
    } catch {}
  }
  const all = [root];
  for (let i = 0; i < all.length; i++)
    all.push(...(children.get(all[i]) ?? []));
  return all;
}
const pssOf = (pid) => {
  try {
    return Number(
      /^Pss:\s+(\d+)/m.exec(
        readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"),
      )[1],
    );
  } catch {
    return 0;
  }
};

const children = () =>
  tree(process.pid).filter(
    (p) =>
      readFileSync(`/proc/${p}/stat`, "utf8").split(") ")[1].split(" ")[1] ===
      String(process.pid),
  );

export async function chromium(bench) {
  const before = new Set(children());
  const browser = await playwright.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage({
      viewport: { width: 1000, height: 650 },
    });
    const cdp = await page.context().newCDPSession(page);
    // The browser's processes: the children this bench started with it, and theirs.
    const roots = children().filter((p) => !before.has(p));
    const pss = () =>
      Math.round(
        roots.flatMap(tree).reduce((sum, p) => sum + pssOf(p), 0) / 1024,
      );
    /** The page's and its workers' heaps after a collection, in MiB, and the number of workers. */
    const heaps = async () => {
      await cdp.send("HeapProfiler.collectGarbage");
      const { usedSize } = await cdp.send("Runtime.getHeapUsage");
      let workers = 0;
      for (const w of page.workers())
        workers += await w
          .evaluate(() => performance.memory?.usedJSHeapSize ?? 0)
          .catch(() => 0);
      return `page heap ${Math.round(usedSize / 2 ** 20)} MiB, ${page.workers().length} workers ${Math.round(workers / 2 ** 20)} MiB`;
    };
    await page.goto(bench.app.url);
    await page.getByTestId("menu-item-home").waitFor();
    await sleep(3000);
    const idle = pss();
    const idleHeaps = await heaps();
    const names = await page.$$eval("[data-testid^=menu-item-]", (items) =>
      items.map((i) => i.dataset.testid.slice("menu-item-".length)),
    );
    for (const name of names) {
      await page.getByTestId(`menu-item-${name}`).click();
      await sleep(1500);
    }
    await sleep(3000);
    const visited = pss();
    const visitedHeaps = await heaps();
    await page.getByTestId("menu-item-home").click();
    await sleep(5000);
    const left = pss();
    const leftHeaps = await heaps();
    console.log(
      `Chromium memory: idle ${idle} MiB (${idleHeaps}); after opening ${names.length} pages ${visited} MiB, ${(visited / idle).toFixed(2)}× idle (${visitedHeaps}); back on the home page ${left} MiB, ${(left / idle).toFixed(2)}× (${leftHeaps})`,
    );
  } finally {
    await browser.close();
  }
}
