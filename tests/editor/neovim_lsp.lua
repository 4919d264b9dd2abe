-- A Neovim session with lexova lsp as its language server, run headless by
-- tests/editor/neovim_lsp.sh: it starts the server with vim.lsp, opens a buffer,
-- asks for hovers and code actions, applies one and checks the buffer; then it
-- runs README's set-up as written (LEXOVA_README_SETUP) and uses its keys: K for
-- the hover, <Leader>a for the code actions, on a word after characters beyond
-- ASCII. Every request and answer goes to the transcript (LEXOVA_TRANSCRIPT); the
-- exit status is 0 when every check holds.
local program = os.getenv("LEXOVA_PROGRAM")
local thesaurus = os.getenv("LEXOVA_THESAURUS")
local folder = os.getenv("LEXOVA_FOLDER")
local transcript = {}
local failures = 0

local function note(line)
  table.insert(transcript, line)
end

local function check(holds, what)
  note((holds and "ok: " or "FAILED: ") .. what)
  if not holds then
    failures = failures + 1
  end
end

local function finish()
  note(failures == 0 and "all checks hold" or (failures .. " checks failed"))
  vim.fn.writefile(transcript, os.getenv("LEXOVA_TRANSCRIPT"))
  vim.cmd(failures == 0 and "qall!" or "cquit!")
end

-- Runs the whole session; an error in it is a failure, never a hang.
local function session()
  local client_id = vim.lsp.start_client({
    name = "lexova",
    cmd = { program, "lsp", "-t", thesaurus },
    root_dir = folder,
  })
  check(client_id ~= nil, "the client started lexova lsp")

  local buffer = vim.api.nvim_create_buf(true, false)
  vim.api.nvim_buf_set_name(buffer, folder .. "/notes.txt")
  vim.api.nvim_buf_set_lines(buffer, 0, -1, false, { "We are Happy here.", "na\u{ef}ve \u{1F600} glad hapy" })
  vim.api.nvim_set_current_buf(buffer)
  vim.lsp.buf_attach_client(buffer, client_id)
  local client
  vim.wait(5000, function()
    client = vim.lsp.get_client_by_id(client_id)
    return client ~= nil and client.initialized
  end, 20)
  check(client ~= nil and client.initialized, "initialize answered")
  if not (client and client.initialized) then
    return
  end
  note("server: " .. vim.inspect(client.server_capabilities))
  local uri = vim.uri_from_bufnr(buffer)

  local function request(method, params)
    note("-> " .. method .. " " .. vim.json.encode(params))
    local answers = vim.lsp.buf_request_sync(buffer, method, params, 5000) or {}
    local answer = answers[client_id] or {}
    note("<- " .. vim.json.encode(answer.result or answer.error or vim.NIL))
    return answer.result
  end
  local function range(line, from, to)
    return { start = { line = line, character = from }, ["end"] = { line = line, character = to } }
  end

  local hover = request("textDocument/hover", { textDocument = { uri = uri }, position = { line = 0, character = 8 } })
  local markdown = hover and hover.contents and hover.contents.value or ""
  check(hover ~= nil and hover.contents.kind == "markdown", "hover on Happy is Markdown")
  check(markdown:find("**happy (adj.)**", 1, true) == 1 + #"*Happy*: lower case **happy**\n\n",
    "its own meaning comes first, after the form that answered")
  check(markdown:find("blissful, glad  ", 1, true) ~= nil, "with its words, itself not among them")
  check(markdown:find("antonym: *unhappy (adj.)*", 1, true) ~= nil, "and its antonym")

  -- "glad" after a character of two UTF-16 units: characters 9 to 13.
  hover = request("textDocument/hover", { textDocument = { uri = uri }, position = { line = 1, character = 10 } })
  check(hover ~= nil and vim.deep_equal(hover.range, range(1, 9, 13)), "hover range of glad after the emoji in UTF-16")

  local actions = request("textDocument/codeAction",
    { textDocument = { uri = uri }, range = range(0, 7, 12), context = { diagnostics = {} } }) or {}
  local titles = {}
  local glad
  for _, action in ipairs(actions) do
    table.insert(titles, action.title)
    if action.title == "Replace with Glad" then
      glad = action
    end
  end
  check(vim.deep_equal(titles, { "Replace with Blissful", "Replace with Glad" }),
    "code actions on Happy: " .. table.concat(titles, ", "))
  if glad then
    vim.lsp.util.apply_workspace_edit(glad.edit, client.offset_encoding)
  end
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  note("buffer: " .. vim.json.encode(lines))
  check(lines[1] == "We are Glad here.", "Replace with Glad applied: " .. lines[1])

  -- The edit reached the server as a change: the word there is now Glad.
  hover = request("textDocument/hover", { textDocument = { uri = uri }, position = { line = 0, character = 8 } })
  check(hover ~= nil and vim.deep_equal(hover.range, range(0, 7, 11)), "the server follows the edit")

  actions = request("textDocument/codeAction",
    { textDocument = { uri = uri }, range = range(1, 15, 15), context = { diagnostics = {} } }) or {}
  check(actions[1] ~= nil and actions[1].title == "Did you mean happy?", "an unknown word gets suggestions")

  local stopped = false
  client.stop()
  vim.wait(5000, function()
    stopped = client.is_stopped()
    return stopped
  end, 20)
  check(stopped, "shutdown and exit")
end

-- The first floating window (a hover), or nil after five seconds without one.
local function floating_window()
  local found
  vim.wait(5000, function()
    for _, window in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(window).relative ~= "" then
        found = window
      end
    end
    return found ~= nil
  end, 20)
  return found
end

-- README's set-up, as written, with lexova on PATH (the thesauri of the build's
-- profile): a text buffer starts the server, K hovers, <Leader>a offers the
-- replacements (the first is chosen) and the edit lands on the word.
local function readme_setup()
  dofile(os.getenv("LEXOVA_README_SETUP"))
  local buffer = vim.api.nvim_create_buf(true, false)
  vim.api.nvim_buf_set_name(buffer, folder .. "/readme.txt")
  local before = "Caf\u{e9} \u{1F600} we are "
  vim.api.nvim_buf_set_lines(buffer, 0, -1, false, { before .. "happy here." })
  vim.api.nvim_set_current_buf(buffer)
  vim.bo[buffer].filetype = "text"
  local client
  vim.wait(10000, function()
    for _, candidate in pairs(vim.lsp.buf_get_clients(buffer)) do
      if candidate.name == "lexova" and candidate.initialized then
        client = candidate
      end
    end
    return client ~= nil
  end, 20)
  check(client ~= nil, "README's set-up started lexova lsp for a text buffer")
  if not client then
    return
  end
  vim.api.nvim_win_set_cursor(0, { 1, #before + 1 })
  vim.api.nvim_feedkeys("K", "mx", false)
  local hover = floating_window()
  local shown = hover and table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(hover), 0, -1, false), "\n")
    or ""
  note("K showed: " .. shown)
  check(shown:find("happy (adj.)", 1, true) ~= nil, "K shows the hover of happy")
  if hover then
    vim.api.nvim_win_close(hover, true)
  end

  local offered
  vim.ui.select = function(items, _, on_choice)
    offered = items[1] and items[1][2]
    on_choice(items[1], 1)
  end
  vim.api.nvim_feedkeys((vim.g.mapleader or "\\") .. "a", "mx", false)
  vim.wait(5000, function()
    return offered ~= nil
  end, 20)
  check(offered ~= nil and offered.title:find("^Replace with ") ~= nil,
    "<Leader>a offers " .. (offered and offered.title or "nothing"))
  if offered then
    local replacement = offered.edit.changes[vim.uri_from_bufnr(buffer)][1].newText
    vim.wait(2000, function()
      return vim.api.nvim_buf_get_lines(buffer, 0, 1, false)[1] ~= before .. "happy here."
    end, 20)
    local line = vim.api.nvim_buf_get_lines(buffer, 0, 1, false)[1]
    check(line == before .. replacement .. " here.", "the replacement lands on the word: " .. line)
  end
end

local ok, problem = pcall(session)
check(ok, "the session ran" .. (ok and "" or ": " .. tostring(problem)))
ok, problem = pcall(readme_setup)
check(ok, "README's set-up ran" .. (ok and "" or ": " .. tostring(problem)))
finish()
