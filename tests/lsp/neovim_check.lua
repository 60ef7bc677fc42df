-- Drives Neovim's own LSP client against `jexqcc -lsp`: opens a file of a
-- project, breaks its first declaration without saving, reads back the
-- diagnostic, mends it, asks where `max` is defined, and writes both
-- answers as JSON. Environment: JEXQCC_LSP_SERVER (the program),
-- JEXQCC_LSP_FILE (the file to open), JEXQCC_LSP_OUT (the answer file).
local server = os.getenv('JEXQCC_LSP_SERVER')
local file = os.getenv('JEXQCC_LSP_FILE')
local out = os.getenv('JEXQCC_LSP_OUT')
local answer = {}

local function finish()
  local f = io.open(out, 'w')
  f:write(vim.fn.json_encode(answer))
  f:close()
  vim.cmd('qall!')
end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({
  name = 'jexqcc', cmd = { server, '-lsp' }, root_dir = vim.fn.fnamemodify(file, ':h'),
})
vim.lsp.buf_attach_client(buf, client)

-- Finds the 0-based line holding a text.
local function line_of(text)
  for i, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
    if line:find(text, 1, true) then return i - 1, line end
  end
end

local declaration, original = line_of('float START_HEALTH')
vim.api.nvim_buf_set_lines(buf, declaration, declaration + 1, false,
  { (original:gsub('^float', 'floot')) })
if not vim.wait(30000, function() return #vim.diagnostic.get(buf) > 0 end, 50) then
  answer.error = 'no diagnostic'
  return finish()
end
local d = vim.diagnostic.get(buf)[1]
for _, each in ipairs(vim.diagnostic.get(buf)) do
  if each.lnum == declaration then d = each end
end
answer.diagnostic = { line = d.lnum, severity = d.severity, message = d.message }

vim.api.nvim_buf_set_lines(buf, declaration, declaration + 1, false, { original })
vim.wait(30000, function() return #vim.diagnostic.get(buf) == 0 end, 50)

local call, text = line_of('= max(')
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = call, character = text:find('max', 1, true) },
}
local results = vim.lsp.buf_request_sync(buf, 'textDocument/definition', params, 30000) or {}
for _, r in pairs(results) do answer.definition = r.result end
answer.max_line = line_of('max =')
finish()
