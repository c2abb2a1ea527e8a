// The fuzzing build compiles no translations: the parser's texts stay in
// English there, which is all the fuzzer needs of them.
extern const unsigned char mirelan_terminal_ja_qm[];
extern const unsigned int mirelan_terminal_ja_qm_size;
const unsigned char mirelan_terminal_ja_qm[] = {0};
const unsigned int mirelan_terminal_ja_qm_size = 0;
