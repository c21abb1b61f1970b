// The store's folder in the browser: an IDBFS folder, a file system in
// memory that reaches the browser's storage (IndexedDB) only when synced.
// Before the game starts the folder is filled from the storage; after that
// every write into it marks it changed, the frame that changed it starts a
// sync at once, and Module.store.state says 'saved' only once a sync that
// began after the last write has finished (a write during a sync gets a
// second one as soon as the first ends). Closing the page while a save runs asks the player first.
Module.store = { state: 'saved', changed: false, syncing: false, syncs: 0, failures: 0, folder: '/persist' };
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const store = Module.store;
  FS.mkdir(store.folder);
  FS.mount(IDBFS, {}, store.folder);
  // The game keeps its data in $XDG_DATA_HOME/haulage.
  ENV.XDG_DATA_HOME = store.folder;

  const onStore = node => node && node.mount && node.mount.type === IDBFS;
  const mark = () => { store.changed = true; store.state = 'saving'; };
  const file = MEMFS.ops_table.file;
  const write = file.stream.write;
  file.stream.write = function (stream) {
    if (onStore(stream.node)) mark();
    return write.apply(this, arguments);
  };
  const setattr = file.node.setattr;
  file.node.setattr = function (node) {
    if (onStore(node)) mark();
    return setattr.apply(this, arguments);
  };
  const dir = MEMFS.ops_table.dir.node;
  for (const name of ['mknod', 'unlink', 'rename', 'rmdir']) {
    const op = dir[name];
    dir[name] = function (parent) {
      if (onStore(parent)) mark();
      return op.apply(this, arguments);
    };
  }

  // Writes after the last frame (the store's close when a run ends) are
  // saved too.
  setInterval(() => Module.storeAfterFrame(), 250);

  addRunDependency('store');
  FS.syncfs(true, err => {
    if (err) console.error('Haulage: the saved game could not be read from the browser storage: ' + err);
    store.changed = false;
    store.state = 'saved';
    removeRunDependency('store');
  });
});

Module.storeAfterFrame = () => {
  const store = Module.store;
  if (!store.changed || store.syncing) return;
  store.changed = false;
  store.syncing = true;
  FS.syncfs(false, err => {
    store.syncing = false;
    if (err) {
      store.failures++;
      store.changed = true;
      console.error('Haulage: the save did not reach the browser storage: ' + err);
      setTimeout(Module.storeAfterFrame, 1000);  // tried again, also after the game has ended
    } else {
      store.syncs++;
      // What was written during this sync goes at once: there may be no next frame.
      if (store.changed) Module.storeAfterFrame();
    }
    if (!store.changed && !store.syncing) store.state = 'saved';
  });
};

addEventListener('beforeunload', event => {
  if (Module.store.state !== 'saved') {
    event.preventDefault();
    event.returnValue = '';
  }
});
