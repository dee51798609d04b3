// placeholder, replaced by the host exports
extern "C" void PluginStart(void*) {}
