// The headless runner: placeholder until the scenario runner lands.
namespace hl {
int runnerPlaceholder() { return 0; }
}  // namespace hl
