-- Counting loop: the sum of i % 7 for i = 1..n.
local function run(n)
  local s = 0
  for i = 1, n do
    s = s + i % 7
  end
  return s
end
local n = tonumber(arg[1])
local t = os.clock()
local r = run(n)
print(os.clock() - t, r)
